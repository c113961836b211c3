#include "engine/gfx/scaled_copies.h"

#include <cmath>
#include <functional>

#include "engine/core/key_hash.h"
#include "engine/gfx/target_scope.h"
#include "engine/gfx/unheld_sources.h"

namespace engine {

namespace {

// Whether an edge lies on a pixel's centre, or within the renderer's snapping of it
// (rasterizers hold positions in 1/256 of a pixel or finer): whether that pixel is filled
// is the renderer's tie rule, which a window and a texture target may break apart.
bool onCentre(double edge) {
    const double off = edge - std::floor(edge) - 0.5;
    return std::fabs(off) < 1.0 / 128;
}

}  // namespace

std::size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.texture);
    const auto mix = [&h](std::uint64_t v) { mixHash(h, v); };
    const auto bits = [](float v) { return std::uint64_t(bitsOf<std::uint32_t>(v)); };
    mix(bits(k.x) << 32 | bits(k.y));
    mix(bits(k.w) << 32 | bits(k.h));
    mix(static_cast<std::uint64_t>(k.flip) << 32 | k.colour);
    return h;
}

bool ScaledCopies::suits(const DrawCommand& c, const SDL_FRect& dst) {
    return c.kind == DrawCommand::Kind::Image && c.texture && c.region.whole() && !c.uniform &&
           c.alpha == 255 && double(dst.w) * double(dst.h) >= kMinPixels &&
           (dst.w != float(c.w) || dst.h != float(c.h)) && !onCentre(dst.x) && !onCentre(dst.y) &&
           !onCentre(double(dst.x) + dst.w) && !onCentre(double(dst.y) + dst.h);
}

SDL_Rect ScaledCopies::covered(const SDL_FRect& dst) {
    // A pixel is filled when its centre lies inside the rectangle (its left and top
    // edges counted in).
    const auto first = [](double edge) { return int(std::ceil(edge - 0.5)); };
    const int x0 = first(dst.x), y0 = first(dst.y);
    return {x0, y0, first(double(dst.x) + dst.w) - x0, first(double(dst.y) + dst.h) - y0};
}

ScaledCopies::Key ScaledCopies::keyOf(const DrawCommand& command, const SDL_FRect& dst,
                                      SDL_RendererFlip flip) {
    const Colour c = command.colour;
    return {command.texture.get(),
            dst.x,
            dst.y,
            dst.w,
            dst.h,
            static_cast<int>(flip),
            std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b};
}

bool ScaledCopies::draw(const DrawCommand& command, const SDL_FRect& dst, SDL_RendererFlip flip) {
    const Key key = keyOf(command, dst, flip);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry made;
        if (!seenBefore_.count(key) || !make(command, dst, flip, made)) {
            seenNow_.insert(key);
            return false;
        }
        it = entries_.emplace(key, std::move(made)).first;
    }
    Entry& e = it->second;
    e.lastFrame = frame_;
    SDL_RenderCopy(renderer_, e.image.get(), nullptr, &e.at);
    return true;
}

void ScaledCopies::keep(const DrawCommand& command, const SDL_FRect& dst, SDL_RendererFlip flip) {
    const Key key = keyOf(command, dst, flip);
    auto it = entries_.find(key);
    if (it != entries_.end())
        it->second.lastFrame = frame_;
    else
        seenNow_.insert(key);
}

bool ScaledCopies::make(const DrawCommand& command, const SDL_FRect& dst, SDL_RendererFlip flip,
                        Entry& out) {
    const SDL_Rect at = covered(dst);
    if (at.w <= 0 || at.h <= 0) return false;
    SharedTexture image = shareTexture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                         SDL_TEXTUREACCESS_TARGET, at.w, at.h));
    if (!image) return false;
    // Copied one to one, texel for pixel: nearest sampling reads each texel as it is.
    SDL_SetTextureScaleMode(image.get(), SDL_ScaleModeNearest);
    // Blended as the image would be, with the texels the direct draw would have blended.
    SDL_SetTextureBlendMode(image.get(), command.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Texture* source = command.texture.get();
    TargetScope bind(renderer_, image.get());
    if (!bind.ok()) return false;
    // The image keeps the fraction of a pixel its corner has on the target, so every
    // pixel samples it where the direct draw would.
    const SDL_FRect local{dst.x - float(at.x), dst.y - float(at.y), dst.w, dst.h};
    const Colour c = command.colour;
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(source, 255);
    const bool ok = SDL_RenderCopyExF(renderer_, source, nullptr, &local, 0, nullptr, flip) == 0;
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    if (!ok) return false;
    out.image = std::move(image);
    out.source = command.texture;
    out.at = at;
    ++made_;
    return true;
}

void ScaledCopies::endFrame() {
    std::erase_if(entries_, [this](const auto& entry) { return entry.second.lastFrame < frame_; });
    seenBefore_.swap(seenNow_);
    seenNow_.clear();
    ++frame_;
}

void ScaledCopies::letUnheldGo() {
    eraseUnheldSources(
        entries_, [](const Entry&) {}, seenBefore_, seenNow_);
}

}  // namespace engine
