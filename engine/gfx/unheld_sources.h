// The caches of images made from a sprite's texture (PoseCache, ScaledCopies): letting go
// at once of what was made from a texture nothing else holds any more.
#pragma once

#include <unordered_map>
#include <unordered_set>

namespace engine {

// Erases the entries of `entries` (a Key with its `texture`, an Entry with its shared
// `source`) whose source only the entry still holds, calling `erased(entry)` before each
// goes, and forgets those textures in each of `seen` (keys, or keys with a count): a
// texture made next may come at the same address, and it is not the one seen.
template <class Entries, class Erased, class... Seen>
void eraseUnheldSources(Entries& entries, Erased erased, Seen&... seen) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.source.use_count() != 1) {
            ++it;
            continue;
        }
        const auto* gone = it->first.texture;
        erased(it->second);
        it = entries.erase(it);
        const auto same = [gone](const auto& s) {
            if constexpr (requires { s.first.texture; })
                return s.first.texture == gone;
            else
                return s.texture == gone;
        };
        (std::erase_if(seen, same), ...);
    }
}

}  // namespace engine
