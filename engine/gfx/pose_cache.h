// PoseCache: images as they land on a software renderer's pixels (scaled, turned,
// flipped and tinted), kept while they are drawn the same way frame after frame.
//
// A software renderer scales, turns and tints an image on every draw, and for a turned
// one it also allocates and fills a new image each time. A still petal is drawn the same
// way for hundreds of frames, so the second time an image is drawn with the same pose
// its posed pixels are made once, and from then on it costs one plain, unscaled copy
// (a blend, or a copy when it is opaque and upright). Position is not part of the pose:
// a sprite that only moves keeps its image and lands within half a pixel of where a
// direct draw would put it. Poses seen once (a spark turning every frame) are never
// kept; an image not drawn in a frame is let go at its end.
//
// Only for software renderers: a GPU or llvmpipe turns and tints at no extra cost.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/gfx/draw_list.h"

namespace engine {

class PoseCache {
public:
    // Longest side and total pixels of the images kept; larger ones are drawn directly.
    static constexpr int kMaxSide = 2048;
    static constexpr std::size_t kMaxPixels = std::size_t(3) << 20;

    explicit PoseCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    PoseCache(const PoseCache&) = delete;
    PoseCache& operator=(const PoseCache&) = delete;

    // Draws the image of `command` into `dst` (pixels), turned clockwise by `angle` about
    // `pivot` (relative to dst) and flipped by `flip`, as SDL_RenderCopyExF would, when
    // its pose was drawn in the previous frame too or is kept already. False when the
    // caller has to draw it directly.
    bool draw(const DrawCommand& command, const SDL_FRect& dst, const SDL_FPoint& pivot,
              double angle, SDL_RendererFlip flip);
    // Whether draw() would copy a kept pose of this image now (one is kept, or its pose was
    // drawn in the previous frame).
    bool wouldPose(const DrawCommand& command, const SDL_FRect& dst, const SDL_FPoint& pivot,
                   double angle, SDL_RendererFlip flip) const;
    // Counts the image as drawn in this frame without drawing it (its pixels are on the
    // target already): its pose stays kept, or becomes worth keeping.
    void keep(const DrawCommand& command, const SDL_FRect& dst, const SDL_FPoint& pivot,
              double angle, SDL_RendererFlip flip);
    // Ends a frame: poses not drawn in it are let go.
    void endFrame();

    std::size_t size() const { return entries_.size(); }
    long long hits() const { return hits_; }
    long long made() const { return made_; }

private:
    struct Key {
        SDL_Texture* texture;
        float w, h, pivotX, pivotY;
        double angle;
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
        int w = 0, h = 0;
        float anchorX = 0, anchorY = 0;  // where the pivot lies in the image
        bool upright = false;
        bool copy = false;  // opaque and upright: copied, not blended
        long long lastFrame = 0;
    };

    bool make(const Key& key, const DrawCommand& command, const SDL_FRect& dst,
              const SDL_FPoint& pivot, Entry& out);
    static Key keyOf(const DrawCommand& command, const SDL_FRect& dst, const SDL_FPoint& pivot,
                     double angle, SDL_RendererFlip flip);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_set<Key, KeyHash> seenBefore_, seenNow_;
    std::size_t pixels_ = 0;
    long long frame_ = 0;
    long long hits_ = 0, made_ = 0;
};

}  // namespace engine
