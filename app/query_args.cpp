#include "app/query_args.h"

#include <algorithm>
#include <array>

namespace {

// What a page can be asked for; the rest of the command line is about a process on a
// desktop (its window, its files, its terminal).
constexpr std::array<const char*, 13> kPageOptions = {
    "seed",       "name",   "colour",       "color",    "room",      "input", "dump",
    "dump-every", "frames", "promo-server", "autoplay", "no-launch", "stats"};

}  // namespace

PageOptions pageOptions(const OptionPairs& query) {
    PageOptions out;
    for (const auto& pair : query) {
        const std::string& name = pair.first;
        if (name.empty()) continue;  // "?&seed=1" has an empty pair
        const bool known = std::any_of(kPageOptions.begin(), kPageOptions.end(),
                                       [&](const char* option) { return name == option; });
        if (!known) {
            out.error = "--" + name + " is not an option of the page";
            out.options.clear();
            return out;
        }
        if (name == "dump") {
            // The page names the file itself: its dumps stay in memory.
            if (!pair.second.empty()) {
                out.error = "--dump takes no file in a page (its dumps are read by petals.dumps())";
                out.options.clear();
                return out;
            }
            out.dumps = true;
            continue;
        }
        if (name == "dump-every" || name == "input") out.dumps = true;
        out.options.push_back(pair);
    }
    return out;
}
