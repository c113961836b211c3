#include "engine/platform/null/null_platform.h"

#include "engine/gfx/sprite.h"

namespace engine {

bool NullScreen::saveScreenshot(const std::string& path) {
    journal_.filesWritten.push_back(path);
    return true;
}

bool NullScreen::saveSurfacePng(int, int, int, int, const std::string& path) {
    journal_.filesWritten.push_back(path);
    return true;
}

std::unique_ptr<Sprite> NullScreen::captureSurface(int, int, int w, int h, const std::string& name,
                                                   double originX, double originY) {
    return std::make_unique<Sprite>(name, w, h, originX, originY);
}

}  // namespace engine
