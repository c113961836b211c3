#include "app/query_args.h"

#include <algorithm>
#include <array>

namespace {

// What a page can be asked for; the rest of the command line is about a process on a
// desktop (its window, its files, its terminal).
constexpr std::array<const char*, 11> kPageOptions = {
    "seed",   "name",         "colour",   "room",      "input", "dump-every",
    "frames", "promo-server", "autoplay", "no-launch", "stats"};

}  // namespace

QueryArguments queryArguments(const std::vector<std::pair<std::string, std::string>>& pairs) {
    QueryArguments out;
    for (const auto& pair : pairs) {
        const std::string& name = pair.first;
        const std::string& value = pair.second;
        if (name.empty()) continue;  // "?&seed=1" has an empty pair
        const bool known = std::any_of(kPageOptions.begin(), kPageOptions.end(),
                                       [&](const char* option) { return name == option; });
        if (!known) {
            out.error = "--" + name + " is not an option of the page";
            out.args.clear();
            return out;
        }
        out.args.push_back("--" + name);
        if (!value.empty()) out.args.push_back(value);
    }
    return out;
}
