// Colour keying: turning the pixels of one colour transparent, for pictures captured
// from the screen whose background should not show.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"

struct SDL_Surface;

namespace engine {

// Makes every pixel of the w x h RGBA pixels (R, G, B, A bytes; rows `pitch` bytes
// apart) that has exactly `key` transparent, and softens the edge around them: a
// remaining pixel loses a ninth of its alpha for each keyed pixel among its eight
// neighbours. Only alphas change. Safe on any thread.
void keyOutColour(std::uint8_t* rgba, int w, int h, int pitch, Colour key);
// The same for an SDL_PIXELFORMAT_RGBA32 surface; other formats are left alone (false).
bool keyOutColour(SDL_Surface* rgba, Colour key);

}  // namespace engine
