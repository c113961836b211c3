#include "engine/platform/platform.h"

namespace engine {

const char* systemName(SystemKind kind) {
    switch (kind) {
        case SystemKind::Windows:
            return "windows";
        case SystemKind::Android:
            return "android";
        case SystemKind::Ios:
            return "ios";
        case SystemKind::Other:
            return "other";
    }
    return "other";
}

}  // namespace engine
