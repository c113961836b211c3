// PoseCache: images as they land on a software renderer's pixels (scaled, turned,
// flipped and tinted), kept while they are drawn the same way frame after frame.
//
// A software renderer scales, turns and tints an image on every draw, and for a turned
// one it also allocates and fills a new image each time. A still petal is drawn the same
// way for hundreds of frames, so the second time an image is drawn with the same pose
// its posed pixels are made once, and from then on it costs one plain, unscaled copy
// (a blend, or a copy when it is opaque and upright). Position is not part of the pose:
// a sprite that only moves keeps its image and lands within half a pixel of where a
// direct draw would put it. Poses seen once are never kept; an image not drawn in a
// frame is let go at its end.
//
// A spark turns every frame at a rate of its own, so its exact pose never comes twice,
// but the 500 sparks of a burst are one image at one size: a turned image not drawn the
// same way twice is posed at its angle rounded to a step that moves none of its pixels
// more than kMostShift, untinted, and once two images rounded to it in the previous frame
// that pose is shared by every image that rounds to it, each tinted as it is drawn (one
// image alone turning through it would not draw it often enough to pay for making it). A still
// image keeps its exact pose, tint and all (a tinted copy costs a software renderer more than a
// plain one).
//
// Only for software renderers: a GPU or llvmpipe turns and tints at no extra cost.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/gfx/draw_list.h"

namespace engine {

class PoseCache {
public:
    // Longest side and total pixels of the images kept; larger ones are drawn directly.
    static constexpr int kMaxSide = 2048;
    static constexpr std::size_t kMaxPixels = std::size_t(3) << 20;
    // How far, in pixels, rounding a turned image's angle may move a point of it.
    static constexpr double kMostShift = 1.0 / 8;

    // The angle (clockwise degrees) a shared pose of an image drawn into `dst` turned by
    // `angle` about `pivot` has: `angle` rounded (see above), or `angle` itself when it
    // is upright or rounds to upright.
    static double sharedAngle(double angle, const SDL_FRect& dst, const SDL_FPoint& pivot);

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
    // Lets go at once of the poses of images nothing else holds (no sprite can draw them
    // again), and forgets having seen them.
    void letUnheldGo();

    std::size_t size() const { return entries_.size(); }
    long long hits() const { return hits_; }
    long long made() const { return made_; }

private:
    struct Key {
        SDL_Texture* texture;
        float w, h, pivotX, pivotY;
        double angle;
        int flip;
        std::uint32_t colour;  // the tint, or kShared for a shared pose
        bool operator==(const Key&) const = default;
    };
    static constexpr std::uint32_t kShared = 1u << 24;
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
    // The key of the image's exact pose, and of the shared one (none when upright).
    static Key keyOf(const DrawCommand& command, const SDL_FRect& dst, const SDL_FPoint& pivot,
                     double angle, SDL_RendererFlip flip);
    static std::optional<Key> sharedKeyOf(const Key& exact, const SDL_FRect& dst,
                                          const SDL_FPoint& pivot);
    // The pose to draw with: the exact one when kept or seen in the previous frame, else
    // the shared one when kept or seen then; null when neither (the image goes direct).
    const Key* chosen(const Key& exact, const std::optional<Key>& shared) const;
    bool known(const Key& key) const;
    void seen(const Key& exact, const std::optional<Key>& shared);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    // Keys drawn without a pose, in the previous frame and this one, and how often.
    std::unordered_map<Key, int, KeyHash> seenBefore_, seenNow_;
    std::size_t pixels_ = 0;
    long long frame_ = 0;
    long long hits_ = 0, made_ = 0;
};

}  // namespace engine
