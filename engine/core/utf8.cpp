/*
 * Decodes each character from its lead byte and continuation bytes to check its value, and finds
 * character starts by skipping continuation bytes.
 */
#include "engine/core/utf8.h"

namespace engine {

bool isUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned c = *p;
        int more = 0;
        unsigned value = 0, least = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, value = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, value = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, value = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // Keeps the reads below inside the text: a final lone E2 has end - p = 1 and more = 2, so
        // it is refused.
        if (end - p <= more) return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            value = (value << 6) | (p[k] & 0x3F);
        }
        // C0 80 decodes to 0, under the least value 0x80 for two bytes, so this overlong form is
        // refused.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        p += more + 1;
    }
    return true;
}

std::vector<std::size_t> utf8Starts(const std::string& text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

}  // namespace engine
