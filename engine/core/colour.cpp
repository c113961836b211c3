/*
 * Converts colours to and from #RRGGBB text; parsing takes hex digits in either case and output is
 * in capitals, so "#ff8000" comes back as "#FF8000".
 */
#include "engine/core/colour.h"

#include <cstdio>

namespace engine {

std::optional<Colour> Colour::parse(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Six digits of four bits fill exactly the 24 bits hex() reads.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return hex(value);
}

std::string Colour::str() const {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", r, g, b);
    return buffer;
}

}  // namespace engine
