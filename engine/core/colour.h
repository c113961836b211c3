// 24-bit RGB colours, written #RRGGBB.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct Colour {
    std::uint8_t r = 255, g = 255, b = 255;

    static constexpr Colour white() { return {255, 255, 255}; }
    static constexpr Colour black() { return {0, 0, 0}; }
    // Builds a colour from 0xRRGGBB.
    static constexpr Colour hex(std::uint32_t rgb) {
        return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                static_cast<std::uint8_t>(rgb)};
    }
    // Parses "#RRGGBB"; anything else gives nothing.
    static std::optional<Colour> parse(const std::string& text);
    // "#RRGGBB" in capitals.
    std::string str() const;

    friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace engine
