#include "engine/gfx/colour_key.h"

#include <SDL.h>

#include <utility>
#include <vector>

namespace engine {

namespace {

// Marks with 1 the pixels of one row that have the key's colour.
void markKeyed(const std::uint8_t* row, int w, Colour key, std::uint8_t* out) {
    for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = row + x * 4;
        out[x] = p[0] == key.r && p[1] == key.g && p[2] == key.b;
    }
}

}  // namespace

void keyOutColour(std::uint8_t* rgba, int w, int h, int pitch, Colour key) {
    if (!rgba || w <= 0 || h <= 0) return;
    // Three rows of marks go down the picture (a keyed row, zeros beyond the edges),
    // and each pixel's keyed neighbours are the sums of three columns of three: the
    // colours never change, so a row's marks can be made after the row above was keyed.
    const auto width = static_cast<std::size_t>(w);
    std::vector<std::uint8_t> marks(3 * (width + 2), 0);
    std::vector<std::uint8_t> columns(width + 2, 0);
    std::uint8_t* above = marks.data();
    std::uint8_t* here = above + width + 2;
    std::uint8_t* below = here + width + 2;
    markKeyed(rgba, w, key, here + 1);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(y) * pitch;
        if (y + 1 < h)
            markKeyed(row + pitch, w, key, below + 1);
        else
            std::fill(below, below + width + 2, 0);
        for (std::size_t x = 0; x < width + 2; ++x)
            columns[x] = static_cast<std::uint8_t>(above[x] + here[x] + below[x]);
        for (int x = 0; x < w; ++x) {
            std::uint8_t& alpha = row[x * 4 + 3];
            const auto i = static_cast<std::size_t>(x) + 1;
            if (here[i]) {
                alpha = 0;
                continue;
            }
            const int near = columns[i - 1] + columns[i] + columns[i + 1];
            if (near) alpha = static_cast<std::uint8_t>(alpha * (9 - near) / 9);
        }
        // The row below becomes this one; the old row above is reused for the next.
        std::swap(above, here);
        std::swap(here, below);
    }
}

bool keyOutColour(SDL_Surface* rgba, Colour key) {
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    if (SDL_LockSurface(rgba) != 0) return false;
    keyOutColour(static_cast<std::uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, key);
    SDL_UnlockSurface(rgba);
    return true;
}

}  // namespace engine
