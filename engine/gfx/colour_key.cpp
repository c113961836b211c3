#include "engine/gfx/colour_key.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

bool keyOutColour(SDL_Surface* rgba, Colour key) {
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    if (SDL_LockSurface(rgba) != 0) return false;
    const int w = rgba->w, h = rgba->h;
    auto* base = static_cast<std::uint8_t*>(rgba->pixels);
    auto pixel = [&](int x, int y) { return base + y * rgba->pitch + x * 4; };
    std::vector<std::uint8_t> keyed(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    auto at = [&](int x, int y) -> std::uint8_t& {
        return keyed[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = pixel(x, y);
            at(x, y) = p[0] == key.r && p[1] == key.g && p[2] == key.b;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = pixel(x, y);
            if (at(x, y)) {
                p[3] = 0;
                continue;
            }
            int near = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h) near += at(nx, ny);
                }
            p[3] = static_cast<std::uint8_t>(p[3] * (9 - near) / 9);
        }
    SDL_UnlockSurface(rgba);
    return true;
}

}  // namespace engine
