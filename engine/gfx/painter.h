// Painter: carries out draw commands with an SDL renderer, into whatever target is bound,
// through a pixel map.
//
// Images: scaled (flips mirror the origin), turned counter-clockwise about the origin,
// tinted and faded. An opaque image drawn upright at full alpha is copied rather than
// blended, and an image of one colour drawn upright is a filled rectangle: both are most
// of a software renderer's frame otherwise. With the pose cache on (software renderers),
// images drawn the same way frame after frame are posed once (see PoseCache). With
// batches on (GPU renderers and llvmpipe, where every draw call has a cost of its own),
// images that follow one another with the same texture go out as one list of triangles
// (SDL_RenderGeometry), their tints and alphas in the vertex colours. With scaled copies
// on (the same renderers), a large image drawn scaled in the same place frame
// after frame is scaled once and copied (see ScaledCopies).
#pragma once

#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/draw_list.h"

namespace engine {

class PoseCache;
class ScaledCopies;

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Turns the pose cache on or off (off lets go of everything it keeps).
    void usePoseCache(bool on);
    PoseCache* poseCache() { return cache_.get(); }
    // Turns batching of images into triangle lists on or off.
    void useBatches(bool on);
    bool batching() const { return batches_; }
    // Turns scaled copies of still backgrounds on or off (off lets go of them).
    void useScaledCopies(bool on);
    ScaledCopies* scaledCopies() { return copies_.get(); }
    // Draws the batch under way; call before the target changes or is read.
    void flush();
    // Draw calls made so far (a batch is one).
    long long drawCalls() const { return drawCalls_; }

    // Paints `command` through `map`; `cached` false leaves the pose cache out (a
    // capture drawn once at another scale).
    void paint(const DrawCommand& command, const PixelMap& map, bool cached = true);
    // Paints the commands `first` to `last` (past the end: all) of `list` in order without
    // the pose cache, the last batch included (the clear is the caller's): a capture drawn
    // once at another scale. With `within`, commands whose bounds miss that rectangle are
    // left out.
    void paintAll(const DrawList& list, const PixelMap& map, const SDL_Rect* within = nullptr,
                  std::size_t first = 0, std::size_t last = SIZE_MAX);
    // A rectangle of target pixels that holds every pixel `command` may touch through
    // `map` (a pixel or two to spare for smoothing); empty when it draws nothing.
    static SDL_Rect bounds(const DrawCommand& command, const PixelMap& map);
    // Whether painting `command` through `map` would copy a pose the pose cache keeps.
    bool wouldPose(const DrawCommand& command, const PixelMap& map) const;
    // Whether painting `command` through `map` inside a clip rectangle that cuts it gives
    // the pixels of the whole painting there, without a kept pose: a fill, or an image
    // copied upright at its own size on whole pixels. A renderer that scales or turns an
    // image as it draws samples it anew from the clip's edge, a little off.
    bool cutsExactly(const DrawCommand& command, const PixelMap& map) const;
    // Counts `command` as painted in this frame without painting it (its pixels are on
    // the target already), so the pose cache keeps its pose and a scaled copy stays.
    void keep(const DrawCommand& command, const PixelMap& map);
    // The target pixels `command` replaces through `map`, on any renderer: those an opaque
    // image drawn upright at full alpha (so copied) lands on. False when it replaces none.
    bool replaces(const DrawCommand& command, const PixelMap& map, SDL_Rect& out) const;
    // Fills `rect` (target pixels) with `colour`, opaque, but for the pixels `first`
    // (painted next; null: none) replaces through `map`: under a background the colour
    // would only be painted over at once.
    void fillAround(const DrawCommand* first, const PixelMap& map, const SDL_Rect& rect,
                    Colour colour);
    // Whether `command` replaces every pixel of `rect` (target pixels) through `map`.
    bool covers(const DrawCommand& command, const PixelMap& map, const SDL_Rect& rect) const;
    // Lands opaque upright images on the pixels between their edges rounded, as a GPU
    // does, for a software renderer: it truncates a rectangle's corner and size each on
    // its own, so an image reaching to a fraction of a pixel from the target's edge
    // (a background on a window of most sizes) would leave the frame's colour showing in
    // the last row or column. An opaque image moving by fractions of a pixel may then
    // change size by one from frame to frame.
    void landOnWholePixels(bool on) { wholePixels_ = on; }
    // A frame has been drawn: the batch goes out and the pose cache and scaled copies let
    // go of what they did not draw.
    void endFrame();
    // Lets the pose cache and the scaled copies go of images nothing else holds.
    void letUnheldGo();
    // Lets go of every posed image and scaled copy, as when the renderer has lost what its
    // target textures held: they are made again as their images are drawn.
    void letMadeImagesGo();

private:
    void paintImage(const DrawCommand& c, const PixelMap& map, bool cached);
    // Where an image lands: its rectangle, pivot, clockwise angle and flip as
    // SDL_RenderCopyExF takes them; false when it draws nothing.
    struct Placed {
        SDL_FRect dst;
        SDL_FPoint pivot;
        double angle;
        SDL_RendererFlip flip;
        bool upright;
    };
    bool place(const DrawCommand& c, const PixelMap& map, Placed& out) const;
    void paintFill(const DrawCommand& c, const PixelMap& map);
    // Adds the image to the batch (drawing the batch first when its texture or blending
    // differs).
    void batch(const DrawCommand& c, const SDL_FRect& dst, const SDL_FPoint& pivot, double angle,
               SDL_RendererFlip flip, bool copy);

    // An image waiting in the batch, placed as SDL_RenderCopyExF would take it, with
    // the part of the texture it shows (`src` empty: all of it; u and v its corners in
    // texture coordinates).
    struct Pending {
        SDL_FRect dst;
        SDL_FPoint pivot;
        double angle;
        SDL_RendererFlip flip;
        SDL_Color colour;
        SDL_Rect src;
        float u0, v0, u1, v1;
    };

    SDL_Renderer* renderer_;
    std::unique_ptr<PoseCache> cache_;
    std::unique_ptr<ScaledCopies> copies_;
    bool batches_ = false;
    bool wholePixels_ = false;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    std::vector<Pending> pending_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    long long drawCalls_ = 0;
};

}  // namespace engine
