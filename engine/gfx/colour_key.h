// Colour keying: turning the pixels of one colour transparent, for pictures captured
// from the screen whose background should not show.
#pragma once

#include "engine/core/colour.h"

struct SDL_Surface;

namespace engine {

// Makes every pixel of `rgba` (SDL_PIXELFORMAT_RGBA32) that has exactly `key`
// transparent, and softens the edge around them: a remaining pixel loses a ninth of
// its alpha for each keyed pixel among its eight neighbours. Other formats are left
// alone (false).
bool keyOutColour(SDL_Surface* rgba, Colour key);

}  // namespace engine
