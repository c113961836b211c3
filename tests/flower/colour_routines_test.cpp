// The centre and ring tints: reversing a colour and changing its HSV value.
#include "flower/colour_routines.h"

#include <gtest/gtest.h>

namespace {

using engine::Colour;

TEST(ColourReverse, EachChannelBecomes255MinusItself) {
    const struct {
        Colour in, out;
    } cases[] = {
        {Colour::white(), Colour::black()},
        {Colour::black(), Colour::white()},
        {Colour::hex(0xFF3366), Colour::hex(0x00CC99)},
        {Colour::hex(0x808080), Colour::hex(0x7F7F7F)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(color_reverse(c.in), c.out) << c.in.str();
        EXPECT_EQ(color_reverse(color_reverse(c.in)), c.in) << c.in.str();
    }
}

TEST(ColourValueChange, ScalesTheValueAndClampsIt) {
    const struct {
        Colour in;
        double factor;
        Colour out;
    } cases[] = {
        // Already fully bright: the value is clamped at 255, the colour stays.
        {Colour::white(), 1.4, Colour::white()},
        {Colour::white(), 1.2, Colour::white()},
        {Colour::hex(0xFF0000), 1.4, Colour::hex(0xFF0000)},
        {Colour::hex(0x00FF80), 1.2, Colour::hex(0x00FF80)},
        // The type-2 centre: value 255 x 0.8 = 204.
        {Colour::white(), 0.8, Colour::hex(0xCCCCCC)},
        {Colour::hex(0xFF0000), 0.8, Colour::hex(0xCC0000)},
        {Colour::hex(0x0000FF), 0.8, Colour::hex(0x0000CC)},
        // Black has no value to scale.
        {Colour::black(), 1.4, Colour::black()},
        {Colour::black(), 0.8, Colour::black()},
        // Hue and saturation stay while the value moves.
        {Colour::hex(0x804020), 1.5, Colour::hex(0xC06030)},
        {Colour::hex(0x808080), 1.4, Colour::hex(0xB3B3B3)},
        // Clamped at both ends.
        {Colour::hex(0x800000), 3.0, Colour::hex(0xFF0000)},
        {Colour::hex(0x336699), -1.0, Colour::black()},
        {Colour::hex(0x336699), 0.0, Colour::black()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(color_value_change(c.in, c.factor).str(), c.out.str())
            << c.in.str() << " x " << c.factor;
}

TEST(ColourValueChange, FactorOneGivesTheColourBack) {
    for (std::uint32_t rgb = 0; rgb <= 0xFFFFFF; rgb += 0x00F1D3) {
        const Colour c = Colour::hex(rgb);
        EXPECT_EQ(color_value_change(c, 1.0), c) << c.str();
    }
}

}  // namespace
