/*
 * Answers each draw with a posed image from entries_, or returns false so the caller draws
 * directly. A call builds an exact key and, for a turned image, a shared one; chosen() picks
 * between them from entries_ and the counts in seenBefore_, and make() renders the pose on its
 * first use. Draws that get no pose are counted in seenNow_, which endFrame() turns into the next
 * frame's seenBefore_. Entries survive by having lastFrame stamped with the current frame_, so
 * endFrame() has to run once per frame, after its draws.
 */
#include "engine/gfx/pose_cache.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/key_hash.h"
#include "engine/gfx/target_scope.h"
#include "engine/gfx/unheld_sources.h"

namespace engine {

std::size_t PoseCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.texture);
    const auto mix = [&h](std::uint64_t v) { mixHash(h, v); };
    mix(bitsOf<std::uint32_t>(k.w));
    mix(bitsOf<std::uint32_t>(k.h));
    mix(bitsOf<std::uint32_t>(k.pivotX));
    mix(bitsOf<std::uint32_t>(k.pivotY));
    mix(bitsOf<std::uint64_t>(k.angle));
    // The colour, kShared included, stays below bit 32, so flip and colour cannot overlap.
    mix(static_cast<std::uint64_t>(k.flip) << 32 | k.colour);
    return h;
}

// Only the size of dst enters the key, and alpha is left out because draw() applies it afterwards.
// The tint packs as 0xRRGGBB, so (255, 128, 0) gives 0xFF8000; kShared is bit 24, just above those
// channels, and cannot equal a tint.
PoseCache::Key PoseCache::keyOf(const DrawCommand& command, const SDL_FRect& dst,
                                const SDL_FPoint& pivot, double angle, SDL_RendererFlip flip) {
    const Colour c = command.colour;
    return {command.texture.get(),
            dst.w,
            dst.h,
            pivot.x,
            pivot.y,
            angle,
            static_cast<int>(flip),
            std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b};
}

double PoseCache::sharedAngle(double angle, const SDL_FRect& dst, const SDL_FPoint& pivot) {
    if (std::fmod(angle, 360.0) == 0) return angle;
    double reach = 0;  // how far the image's farthest corner lies from the pivot
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        reach = std::max(reach, std::hypot(cx * dst.w - pivot.x, cy * dst.h - pivot.y));
    // A zero reach would divide by zero below, and an infinite one would make the step zero.
    if (!(reach > 0) || !std::isfinite(reach)) return angle;
    // Rounded to the nearest step, no point moves more than half a step's arc.
    const double step = 2 * kMostShift / reach * 180 / std::numbers::pi;
    // With the farthest corner 50 pixels away the step is about 0.286 degrees, so 10 degrees
    // becomes 35 steps, about 10.027, and that corner moves about 0.02 pixels.
    const double rounded = std::round(angle / step) * step;
    // Rounded to upright, it would be posed (and placed) as an upright image is.
    return std::fmod(rounded, 360.0) == 0 ? angle : rounded;
}

std::optional<PoseCache::Key> PoseCache::sharedKeyOf(const Key& exact, const SDL_FRect& dst,
                                                     const SDL_FPoint& pivot) {
    if (std::fmod(exact.angle, 360.0) == 0) return std::nullopt;
    Key shared = exact;
    shared.angle = sharedAngle(exact.angle, dst, pivot);
    shared.colour = kShared;
    return shared;
}

bool PoseCache::known(const Key& key) const {
    if (entries_.count(key)) return true;
    const auto it = seenBefore_.find(key);
    // The counts are those of the previous frame: one direct draw is enough for an exact pose, a
    // shared one needs two.
    return it != seenBefore_.end() && it->second >= (key.colour == kShared ? 2 : 1);
}

// Both keys are counted because it is not yet known which of them will recur.
void PoseCache::seen(const Key& exact, const std::optional<Key>& shared) {
    ++seenNow_[exact];
    if (shared) ++seenNow_[*shared];
}

// The result points into the arguments, so the caller's keys must outlive it.
const PoseCache::Key* PoseCache::chosen(const Key& exact, const std::optional<Key>& shared) const {
    if (known(exact)) return &exact;
    if (shared && known(*shared)) return &*shared;
    return nullptr;
}

// Records nothing, so asking does not count as a draw. After a yes, draw() can still return false
// if make() refuses the size or fails.
bool PoseCache::wouldPose(const DrawCommand& command, const SDL_FRect& dst, const SDL_FPoint& pivot,
                          double angle, SDL_RendererFlip flip) const {
    const Key key = keyOf(command, dst, pivot, angle, flip);
    return chosen(key, sharedKeyOf(key, dst, pivot)) != nullptr;
}

void PoseCache::keep(const DrawCommand& command, const SDL_FRect& dst, const SDL_FPoint& pivot,
                     double angle, SDL_RendererFlip flip) {
    const Key key = keyOf(command, dst, pivot, angle, flip);
    const std::optional<Key> shared = sharedKeyOf(key, dst, pivot);
    const Key* use = chosen(key, shared);
    // A pose that is known but not made yet has no entry to stamp, so it falls through to be
    // counted again and stays known in the next frame.
    if (const auto it = use ? entries_.find(*use) : entries_.end(); it != entries_.end()) {
        it->second.lastFrame = frame_;
        return;
    }
    seen(key, shared);
}

bool PoseCache::draw(const DrawCommand& command, const SDL_FRect& dst, const SDL_FPoint& pivot,
                     double angle, SDL_RendererFlip flip) {
    const Key exact = keyOf(command, dst, pivot, angle, flip);
    const std::optional<Key> shared = sharedKeyOf(exact, dst, pivot);
    const Key* use = chosen(exact, shared);
    // Each way out without a pose counts the image, so a pose that could not be made is tried
    // again in the next frame.
    const auto unposed = [&] {
        seen(exact, shared);
        return false;
    };
    if (!use) return unposed();
    auto it = entries_.find(*use);
    if (it == entries_.end()) {
        Entry made;
        if (!make(*use, command, dst, pivot, made)) return unposed();
        it = entries_.emplace(*use, std::move(made)).first;
    }
    Entry& e = it->second;
    e.lastFrame = frame_;
    ++hits_;
    // Upright images land where SDL's own copy would put them (it truncates); turned
    // ones on the nearest pixel.
    const double left = dst.x + pivot.x - e.anchorX, top = dst.y + pivot.y - e.anchorY;
    // A left edge of 10.6 becomes 10 for an upright image and 11 for a turned one.
    const SDL_Rect at{e.upright ? int(left) : int(std::lround(left)),
                      e.upright ? int(top) : int(std::lround(top)), e.w, e.h};
    SDL_Texture* image = e.image.get();
    // Without blending the alpha would not mix with the target, so a faded image has to be blended
    // even when its pixels are opaque.
    const bool copy = e.copy && command.alpha == 255;
    SDL_SetTextureBlendMode(image, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A shared pose holds the source's own colours and takes the tint here; an exact one already
    // has it in its pixels, and white keeps it from being applied twice.
    const Colour c = use->colour == kShared ? command.colour : Colour::white();
    SDL_SetTextureColorMod(image, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(image, command.alpha);
    SDL_RenderCopy(renderer_, image, nullptr, &at);
    return true;
}

// Fills out and adds to pixels_ only on success, so a failed attempt leaves the cache's accounts
// as they were.
bool PoseCache::make(const Key& key, const DrawCommand& command, const SDL_FRect& dst,
                     const SDL_FPoint& pivot, Entry& out) {
    const bool upright = std::fmod(key.angle, 360.0) == 0;
    double anchorX = pivot.x, anchorY = pivot.y;
    int w = int(dst.w), h = int(dst.h);
    if (!upright) {
        // The corners of the image about the pivot, turned as SDL turns them (clockwise,
        // y down), give the posed image's extent, with a pixel to spare on every side.
        const double a = key.angle * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
        // Starting from zero keeps the pivot inside the extent even when it lies outside the
        // image.
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
            const double x = cx * dst.w - pivot.x, y = cy * dst.h - pivot.y;
            const double rx = x * ca - y * sa, ry = x * sa + y * ca;
            minX = std::min(minX, rx), maxX = std::max(maxX, rx);
            minY = std::min(minY, ry), maxY = std::max(maxY, ry);
        }
        // The pivot keeps the fraction of a pixel it has on the target now, so this
        // first draw lands exactly where a direct one would.
        const double fx = (dst.x + pivot.x) - std::floor(dst.x + pivot.x);
        const double fy = (dst.y + pivot.y) - std::floor(dst.y + pivot.y);
        // For a 10 by 10 image turned 45 degrees about its centre, minX is about -7.07. With the
        // pivot at 20.25 on the target, anchorX is 8.25 and the width 17, and draw() gets a whole
        // left edge, 20.25 - 8.25 = 12.
        anchorX = std::floor(-minX) + 1 + fx, anchorY = std::floor(-minY) + 1 + fy;
        w = int(std::ceil(anchorX + maxX)) + 1, h = int(std::ceil(anchorY + maxY)) + 1;
    }
    // The sign tests come first, so no negative side reaches the unsigned product. A single 2048
    // by 1536 image uses up the whole of kMaxPixels.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
        pixels_ + std::size_t(w) * std::size_t(h) > kMaxPixels)
        return false;
    SharedTexture image = shareTexture(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
    if (!image) return false;
    SDL_Texture* source = command.texture.get();
    TargetScope bind(renderer_, image.get());
    if (!bind.ok()) return false;
    // Cleared to transparent, so the area around a turned image adds nothing when the pose is
    // blended.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Copied, not blended: the posed image keeps the source's own alpha (and a shared one
    // its own colours). Posed once, it is sampled smoothly; queued draws are carried out
    // first, since they read the texture's sampling when they run.
    const Colour c = key.colour == kShared ? Colour::white() : command.colour;
    SDL_ScaleMode sampling = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(source, &sampling);
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(source, 255);
    // Offset so that the pivot falls on the anchor: with anchorX 8.25 and a pivot at 5, the image
    // starts at 3.25.
    const SDL_FRect local{float(anchorX - pivot.x), float(anchorY - pivot.y), dst.w, dst.h};
    const bool ok = SDL_RenderCopyExF(renderer_, source, nullptr, &local, key.angle, &pivot,
                                      static_cast<SDL_RendererFlip>(key.flip)) == 0;
    // The copy has to run before the sampling is put back, or it would be carried out with the old
    // mode.
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(source, sampling);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    // Tested only after the source's state is reset, so a failed copy does not leave it unblended
    // or tinted.
    if (!ok) return false;
    out.image = std::move(image);
    out.source = command.texture;
    out.w = w, out.h = h;
    out.anchorX = float(anchorX), out.anchorY = float(anchorY);
    out.upright = upright;
    // A turned image has transparent corners, so it needs blending even when its source is opaque.
    out.copy = command.opaque && upright;
    pixels_ += std::size_t(w) * std::size_t(h);
    ++made_;
    return true;
}

// Entries are compared with frame_ before it advances; advancing first would make every entry look
// stale. Each erased entry gives back the pixels make() counted.
void PoseCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastFrame < frame_) {
            pixels_ -= std::size_t(it->second.w) * std::size_t(it->second.h);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // This frame's counts become the previous frame's, and the older ones are dropped, so a pose
    // must recur in consecutive frames to be made.
    seenBefore_.swap(seenNow_);
    seenNow_.clear();
    ++frame_;
}

void PoseCache::letUnheldGo() {
    // The callback subtracts the same product make() added, which keeps pixels_ equal to the total
    // of the kept entries.
    eraseUnheldSources(
        entries_, [this](const Entry& e) { pixels_ -= std::size_t(e.w) * std::size_t(e.h); },
        seenBefore_, seenNow_);
}

}  // namespace engine
