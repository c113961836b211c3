// Colour keying: the key's pixels go, and each remaining pixel loses a ninth of its alpha
// for every keyed pixel beside it, the picture's edges counting as nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/gfx/colour_key.h"

namespace {

// A picture of 5 x 4 pixels, rows padded to 24 bytes, every pixel of alpha 180 but those
// marked 'k', which have the key's colour:
//   k . . . .
//   k . . . .
//   . . . . k
//   . . . . .
TEST(ColourKey, KeyedPixelsGoAndTheirNeighboursFade) {
    constexpr int kW = 5, kH = 4, kPitch = 24;
    const engine::Colour key{10, 200, 30};
    const char* rows[kH] = {"k....", "k....", "....k", "....."};
    std::vector<std::uint8_t> pixels(kPitch * kH, 0xEE);  // padding must stay as it is
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &pixels[std::size_t(y * kPitch + x * 4)];
            const bool keyed = rows[y][x] == 'k';
            p[0] = keyed ? key.r : 10, p[1] = keyed ? key.g : 201, p[2] = key.b, p[3] = 180;
        }
    engine::keyOutColour(pixels.data(), kW, kH, kPitch, key);
    // Alphas expected: 0 for keyed, 180 * (9 - keyed neighbours) / 9 for the others.
    const std::array<std::array<int, kW>, kH> alpha{{
        {0, 140, 180, 180, 180},
        {0, 140, 180, 160, 160},
        {160, 160, 180, 160, 0},
        {180, 180, 180, 160, 160},
    }};
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* p = &pixels[std::size_t(y * kPitch + x * 4)];
            EXPECT_EQ(p[3], alpha[std::size_t(y)][std::size_t(x)]) << x << "," << y;
            EXPECT_EQ(p[1], rows[y][x] == 'k' ? key.g : 201) << "colours stay";
        }
        EXPECT_EQ(pixels[std::size_t(y * kPitch + kW * 4)], 0xEE) << "row padding untouched";
    }
}

}  // namespace
