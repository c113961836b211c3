#include "engine/platform/desktop_ads.h"

#include "engine/core/log.h"

namespace engine {

bool DesktopAds::connected() {
    const bool online = routes_.connected();
    if (!told_) {
        told_ = true;
        // A note: the answer depends on the machine, and dumps of one seed must not.
        platform_.log().note(std::string("ads: no ads service on this desktop, calls are only "
                                         "recorded; default route: ") +
                             (online ? "yes" : "no"));
    }
    return online;
}

}  // namespace engine
