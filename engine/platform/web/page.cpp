/*
 * Wraps the page's C-style calls in C++ strings, with takeString taking over the text they return.
 */
#include "engine/platform/web/page.h"

#include <cstdlib>

#include "engine/platform/web/web_js.h"

namespace engine::web {

// Takes ownership of `text`, which must come from malloc and not be used afterwards; null gives an
// empty string.
std::string takeString(char* text) {
    if (!text) return "";
    std::string out(text);
    std::free(text);
    return out;
}

std::vector<std::pair<std::string, std::string>> pageQuery() {
    std::vector<std::pair<std::string, std::string>> pairs;
    const int count = petals_web_query_count();
    for (int i = 0; i < count; ++i)
        pairs.emplace_back(takeString(petals_web_query_part(i, 0)),
                           takeString(petals_web_query_part(i, 1)));
    return pairs;
}

std::string pageOrigin() { return takeString(petals_web_origin()); }

void showMessage(const std::string& text) { petals_web_show_message(text.c_str()); }

// Null, unlike an empty text, selects the output written so far.
void showOutput() { petals_web_show_message(nullptr); }

}  // namespace engine::web
