/*
 * Answers screen calls without a window: a save writes no file and only journals its path, or
 * returns false when failWrites is set. A capture builds a white sprite in memory, and an empty
 * rectangle gives null.
 */
#include "engine/platform/null/null_platform.h"

#include <SDL.h>

#include "engine/gfx/sprite.h"

namespace engine {

bool NullScreen::saveScreenshot(const std::string& path) {
    if (failWrites) return false;
    journal_.filesWritten.push_back(path);
    return true;
}

bool NullScreen::saveSurfacePng(int, int, int, int, const std::string& path) {
    if (failWrites) return false;
    journal_.filesWritten.push_back(path);
    return true;
}

std::unique_ptr<Sprite> NullScreen::captureSurface(int, int, int w, int h, const std::string& name,
                                                   double originX, double originY) {
    if (w <= 0 || h <= 0) return nullptr;
    auto sprite = std::make_unique<Sprite>(name, w, h, originX, originY);
    SDL_Surface* blank = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Without a surface the caller still gets a sprite of the right size, but with no frame added.
    if (!blank) return sprite;
    SDL_FillRect(blank, nullptr, 0xFFFFFFFF);
    sprite->addFrame(blank, nullptr);
    SDL_FreeSurface(blank);
    return sprite;
}

}  // namespace engine
