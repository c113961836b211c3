// ScaledCopies: large images scaled once to the pixels they cover on the target, then
// copied (or, with transparent pixels, blended) one to one, frame after frame, while they
// stay where they are.
//
// A GPU renderer drawing a smoothed image at another size mixes four texels for every
// pixel. That costs nothing on a real GPU, but on llvmpipe (and a browser's or a cheap
// phone's GPU) a window-sized background drawn that way costs half again what a plain
// copy of as many pixels does, and it is most of a still frame. A background (or the
// stem) does not move, so the second frame it is drawn in the same place it is scaled
// once, with the renderer's own sampling and nothing blended, into a texture of exactly
// the pixels it covers (those whose centres lie inside its rectangle), and from then on
// that texture is drawn unscaled. It is the picture the direct draw gives, but for a
// colour rounded the other way by a step or two in a few pixels (the texture coordinates
// are worked out from other corners, and a blend rounds once more). Copies not drawn in a
// frame (nor counted as drawn, keep) are let go at its end; images drawn once are never
// copied.
//
// Not for software renderers: there the pose cache keeps posed images already.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/gfx/draw_list.h"

namespace engine {

class ScaledCopies {
public:
    // Images drawn smaller than this many pixels are drawn directly: a copy saves little.
    static constexpr double kMinPixels = 256.0 * 256.0;

    explicit ScaledCopies(SDL_Renderer* renderer) : renderer_(renderer) {}
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;

    // Whether an image drawn upright into `dst` (pixels) is one to keep a copy of: at full
    // alpha, large, scaled, and with no edge on a pixel's centre.
    static bool suits(const DrawCommand& command, const SDL_FRect& dst);
    // The target pixels an image drawn into `dst` covers.
    static SDL_Rect covered(const SDL_FRect& dst);
    // Draws the image of `command` into `dst` flipped by `flip`, as SDL_RenderCopyExF
    // would upright, when it was drawn the same way in the previous frame too or its copy
    // is kept already. False when the caller has to draw it directly.
    bool draw(const DrawCommand& command, const SDL_FRect& dst, SDL_RendererFlip flip);
    // Counts the image of `command` as drawn into `dst` flipped by `flip` in this frame
    // without drawing it (its pixels are on the target already), so that its copy stays.
    void keep(const DrawCommand& command, const SDL_FRect& dst, SDL_RendererFlip flip);
    // Ends a frame: copies not drawn in it are let go.
    void endFrame();
    // Lets go at once of the copies of images nothing else holds (no sprite can draw them
    // again), and forgets having seen them.
    void letUnheldGo();

    std::size_t size() const { return entries_.size(); }
    long long made() const { return made_; }

private:
    struct Key {
        SDL_Texture* texture;
        float x, y, w, h;
        int flip;
        std::uint32_t colour;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        SharedTexture image;
        SharedTexture source;  // kept so its address cannot name another texture meanwhile
        SDL_Rect at{};
        long long lastFrame = 0;
    };

    static Key keyOf(const DrawCommand& command, const SDL_FRect& dst, SDL_RendererFlip flip);
    bool make(const DrawCommand& command, const SDL_FRect& dst, SDL_RendererFlip flip, Entry& out);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_set<Key, KeyHash> seenBefore_, seenNow_;
    long long frame_ = 0;
    long long made_ = 0;
};

}  // namespace engine
