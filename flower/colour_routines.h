// The two small colour routines of the flower: the centre and ring tints are derived
// from the picked colour with them.
#pragma once

#include "engine/core/colour.h"

// Each of red, green and blue becomes 255 minus itself.
engine::Colour color_reverse(engine::Colour colour);

// The colour with its HSV value (on 0..255) multiplied by `factor` and clamped to
// 0..255; hue and saturation stay. A factor of 1 gives the colour back.
engine::Colour color_value_change(engine::Colour colour, double factor);
