/*
 * Turns a colour into a related tint, with no state kept between calls. Reversing works straight
 * on the bytes, while changing the brightness goes to HSV, scales the value and comes back. The
 * way between is in doubles and bytes are rounded only at the end, so small errors do not add up.
 */
#include "flower/colour_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Hsv {
    double h = 0, s = 0, v = 0;  // each on 0..255
};

Hsv toHsv(engine::Colour c) {
    const double r = c.r, g = c.g, b = c.b;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    Hsv out;
    out.v = max;
    out.s = max > 0 ? delta / max * 255.0 : 0.0;
    if (delta <= 0) return out;  // grey: the hue does not matter
    double sixths;               // hue in sixths of the circle, 0..6
    if (max == r)
        sixths = (g - b) / delta;
    else if (max == g)
        sixths = 2.0 + (b - r) / delta;
    else
        sixths = 4.0 + (r - g) / delta;
    // Only the red case goes below 0, when blue exceeds green: (255, 0, 128) gives -128 / 255 =
    // -0.502, which becomes 5.498 and a hue of about 233.7.
    if (sixths < 0) sixths += 6.0;
    out.h = sixths / 6.0 * 255.0;
    return out;
}

std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

engine::Colour fromHsv(const Hsv& in) {
    const double v = in.v, s = in.s / 255.0;
    // The fmod folds a full turn, h = 255, onto 0, so sector stays within 0..5 and the default
    // case stands for 5.
    const double sixths = std::fmod(in.h / 255.0 * 6.0, 6.0);
    const int sector = static_cast<int>(std::floor(sixths));
    const double f = sixths - sector;
    // Across a sector q falls from v to p and t rises from p to v: v = 200, s = 0.5, f = 0.25 give
    // p = 100, q = 175, t = 125.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (sector) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    return {channel(r), channel(g), channel(b)};
}

}  // namespace

engine::Colour color_reverse(engine::Colour colour) {
    return {static_cast<std::uint8_t>(255 - colour.r), static_cast<std::uint8_t>(255 - colour.g),
            static_cast<std::uint8_t>(255 - colour.b)};
}

engine::Colour color_value_change(engine::Colour colour, double factor) {
    Hsv hsv = toHsv(colour);
    // A factor that is not a number would poison every channel; treat it as no change.
    if (std::isnan(factor)) factor = 1.0;
    // v = 200 with a factor of 1.4 would be 280 and stops at 255.
    hsv.v = std::clamp(hsv.v * factor, 0.0, 255.0);
    return fromHsv(hsv);
}
