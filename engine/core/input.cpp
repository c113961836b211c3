/*
 * Translates keys to names and back through one table, so a name given by keyName() for a listed
 * key is read back as that key.
 */
#include "engine/core/input.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// A key without a row here has no name and cannot be read; adding one also means raising the
// array's size.
constexpr std::array<std::pair<Key, const char*>, 8> kNames{{{Key::S, "S"},
                                                             {Key::R, "R"},
                                                             {Key::M, "M"},
                                                             {Key::Y, "Y"},
                                                             {Key::N, "N"},
                                                             {Key::Escape, "Escape"},
                                                             {Key::Enter, "Enter"},
                                                             {Key::Backspace, "Backspace"}}};
}  // namespace

const char* keyName(Key key) {
    for (const auto& [k, name] : kNames)
        if (k == key) return name;
    return "?";
}

// The match is case-sensitive, and `out` keeps its value when nothing matches.
bool keyFromName(const std::string& name, Key& out) {
    for (const auto& [k, known] : kNames)
        if (name == known) {
            out = k;
            return true;
        }
    return false;
}

}  // namespace engine
