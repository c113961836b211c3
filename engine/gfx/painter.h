// Painter: carries out draw commands with an SDL renderer, into whatever target is bound,
// through a pixel map.
//
// Images: scaled (flips mirror the origin), turned counter-clockwise about the origin,
// tinted and faded. An opaque image drawn upright at full alpha is copied rather than
// blended, and an image of one colour drawn upright is a filled rectangle: both are most
// of a software renderer's frame otherwise. With the pose cache on (software renderers),
// images drawn the same way frame after frame are posed once (see PoseCache).
#pragma once

#include <memory>

#include "engine/gfx/draw_list.h"

struct SDL_Renderer;

namespace engine {

class PoseCache;

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Turns the pose cache on or off (off lets go of everything it keeps).
    void usePoseCache(bool on);
    PoseCache* poseCache() { return cache_.get(); }

    // Paints `command` through `map`; `cached` false leaves the pose cache out (a
    // capture drawn once at another scale).
    void paint(const DrawCommand& command, const PixelMap& map, bool cached = true);
    // Paints every command of `list` in order (the clear is the caller's).
    void paintAll(const DrawList& list, const PixelMap& map, bool cached);
    // A frame has been drawn: the pose cache lets go of what it did not draw.
    void endFrame();

private:
    void paintImage(const DrawCommand& c, const PixelMap& map, bool cached);
    void paintFill(const DrawCommand& c, const PixelMap& map);

    SDL_Renderer* renderer_;
    std::unique_ptr<PoseCache> cache_;
};

}  // namespace engine
