/*
 * Appends characters to the last line and opens a new one at each newline: "a\n" gives "a" and "".
 */
#include "engine/gfx/text_lines.h"

namespace engine {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

}  // namespace engine
