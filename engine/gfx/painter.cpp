#include "engine/gfx/painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gfx/pose_cache.h"
#include "engine/gfx/scaled_copies.h"

namespace engine {

namespace {

std::uint8_t times(std::uint8_t a, std::uint8_t b) { return std::uint8_t(a * b / 255); }

constexpr double kFarOff = 1 << 28;  // pixels: far beyond any target, and within an int

// A pixel figure as a whole number within an int.
int whole(double v) { return int(std::clamp(v, -kFarOff, kFarOff)); }

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {}

Painter::~Painter() = default;

void Painter::useBatches(bool on) {
    flush();
    batches_ = on;
}

void Painter::flush() {
    if (pending_.empty()) return;
    SDL_Texture* texture = batchTexture_;
    SDL_SetTextureBlendMode(texture, batchBlend_);
    if (pending_.size() == 1) {
        // One image: a copy costs less than a list of two triangles.
        const Pending& p = pending_.front();
        SDL_SetTextureColorMod(texture, p.colour.r, p.colour.g, p.colour.b);
        SDL_SetTextureAlphaMod(texture, p.colour.a);
        SDL_RenderCopyExF(renderer_, texture, p.src.w > 0 ? &p.src : nullptr, &p.dst, p.angle,
                          &p.pivot, p.flip);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    } else {
        vertices_.clear();
        indices_.clear();
        for (const Pending& p : pending_) {
            // The corners about the pivot, turned clockwise (SDL's sense, y down).
            const double a = p.angle * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
            const double ox = p.dst.x + p.pivot.x, oy = p.dst.y + p.pivot.y;
            const bool flipX = p.flip & SDL_FLIP_HORIZONTAL, flipY = p.flip & SDL_FLIP_VERTICAL;
            const float left = flipX ? p.u1 : p.u0, right = flipX ? p.u0 : p.u1;
            const float top = flipY ? p.v1 : p.v0, bottom = flipY ? p.v0 : p.v1;
            const int first = int(vertices_.size());
            for (const auto& [cx, cy] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) {
                const double x = cx * p.dst.w - p.pivot.x, y = cy * p.dst.h - p.pivot.y;
                vertices_.push_back({{float(ox + x * ca - y * sa), float(oy + x * sa + y * ca)},
                                     p.colour,
                                     {cx == 0 ? left : right, cy == 0 ? top : bottom}});
            }
            for (const int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
        }
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), int(vertices_.size()),
                           indices_.data(), int(indices_.size()));
    }
    if (batchBlend_ != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    ++drawCalls_;
    pending_.clear();
    batchTexture_ = nullptr;
}

void Painter::batch(const DrawCommand& c, const SDL_FRect& dst, const SDL_FPoint& pivot,
                    double angle, SDL_RendererFlip flip, bool copy) {
    SDL_Texture* texture = c.texture.get();
    const SDL_BlendMode blend = copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (texture != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    Pending p{};
    p.dst = dst, p.pivot = pivot, p.angle = angle, p.flip = flip;
    p.colour = {c.colour.r, c.colour.g, c.colour.b, c.alpha};
    p.u0 = 0, p.v0 = 0, p.u1 = 1, p.v1 = 1;
    int tw = 0, th = 0;
    if (!c.region.whole() && SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) == 0 && tw > 0 &&
        th > 0) {
        p.src = {c.region.x, c.region.y, c.region.w, c.region.h};
        p.u0 = float(c.region.x) / float(tw), p.u1 = float(c.region.x + c.region.w) / float(tw);
        p.v0 = float(c.region.y) / float(th), p.v1 = float(c.region.y + c.region.h) / float(th);
    }
    pending_.push_back(p);
}

void Painter::useScaledCopies(bool on) {
    if (on && !copies_ && renderer_) copies_ = std::make_unique<ScaledCopies>(renderer_);
    if (!on) copies_.reset();
}

void Painter::usePoseCache(bool on) {
    if (on && !cache_ && renderer_) cache_ = std::make_unique<PoseCache>(renderer_);
    if (!on) cache_.reset();
}

void Painter::paint(const DrawCommand& command, const PixelMap& map, bool cached) {
    if (!renderer_) return;
    if (command.kind == DrawCommand::Kind::Fill)
        paintFill(command, map);
    else
        paintImage(command, map, cached);
}

void Painter::paintAll(const DrawList& list, const PixelMap& map, const SDL_Rect* within,
                       std::size_t first, std::size_t last) {
    last = std::min(last, list.commands.size());
    for (std::size_t i = first; i < last; ++i) {
        const DrawCommand& command = list.commands[i];
        if (within) {
            const SDL_Rect box = bounds(command, map);
            if (!SDL_HasIntersection(&box, within)) continue;
        }
        paint(command, map, false);
    }
    flush();
}

bool Painter::replaces(const DrawCommand& c, const PixelMap& map, SDL_Rect& out) const {
    Placed p;
    if (c.kind != DrawCommand::Kind::Image || !c.opaque || c.uniform || c.alpha != 255 ||
        !place(c, map, p) || !p.upright)
        return false;
    const SDL_FRect& d = p.dst;
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.w) || !std::isfinite(d.h))
        return false;
    // A software renderer lands an upright image on the pixels its rectangle gives with
    // each of its figures truncated (so does the pose cache); a GPU paints the pixels
    // whose centres lie inside it. Those reached both ways are replaced on any renderer.
    const int left = std::max(whole(d.x), whole(std::ceil(d.x - 0.5)));
    const int top = std::max(whole(d.y), whole(std::ceil(d.y - 0.5)));
    const int right = std::min(whole(d.x) + whole(d.w), whole(std::ceil(double(d.x) + d.w - 0.5)));
    const int bottom = std::min(whole(d.y) + whole(d.h), whole(std::ceil(double(d.y) + d.h - 0.5)));
    if (right <= left || bottom <= top) return false;
    out = {left, top, right - left, bottom - top};
    return true;
}

void Painter::fillAround(const DrawCommand* first, const PixelMap& map, const SDL_Rect& rect,
                         Colour colour) {
    flush();
    SDL_Rect replaced, inner;
    if (!(first && replaces(*first, map, replaced) && SDL_IntersectRect(&replaced, &rect, &inner)))
        inner = {rect.x, rect.y, 0, 0};  // none replaced: the strip below it is all of it
    const int right = rect.x + rect.w, bottom = rect.y + rect.h;
    const int innerRight = inner.x + inner.w, innerBottom = inner.y + inner.h;
    const SDL_Rect strips[4] = {{rect.x, rect.y, rect.w, inner.y - rect.y},
                                {rect.x, innerBottom, rect.w, bottom - innerBottom},
                                {rect.x, inner.y, inner.x - rect.x, inner.h},
                                {innerRight, inner.y, right - innerRight, inner.h}};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    for (const SDL_Rect& strip : strips)
        if (strip.w > 0 && strip.h > 0) SDL_RenderFillRect(renderer_, &strip);
}

bool Painter::covers(const DrawCommand& c, const PixelMap& map, const SDL_Rect& rect) const {
    SDL_Rect replaced;
    return replaces(c, map, replaced) && replaced.x <= rect.x && replaced.y <= rect.y &&
           replaced.x + replaced.w >= rect.x + rect.w && replaced.y + replaced.h >= rect.y + rect.h;
}

SDL_Rect Painter::bounds(const DrawCommand& c, const PixelMap& map) {
    double left, top, right, bottom;
    if (c.kind == DrawCommand::Kind::Fill) {
        if (c.alpha == 0) return {};
        left = map.px(std::min(c.x, c.x2)), right = map.px(std::max(c.x, c.x2));
        top = map.py(std::min(c.y, c.y2)), bottom = map.py(std::max(c.y, c.y2));
    } else {
        const double ax = c.xscale * map.kx, ay = c.yscale * map.ky;
        if (!c.texture || !(ax > 0) || !(ay > 0) || c.alpha == 0) return {};
        // The image's corners about its origin, turned as the painter turns them.
        const double a = -c.angle * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
        const double ox = map.px(c.x), oy = map.py(c.y);
        left = top = INFINITY, right = bottom = -INFINITY;
        for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
            const double x = (cx * c.w - c.originX) * ax, y = (cy * c.h - c.originY) * ay;
            const double px = ox + x * ca - y * sa, py = oy + x * sa + y * ca;
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
        }
    }
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) ||
        !std::isfinite(bottom))
        return {};
    // Two pixels to spare: rounding to whole pixels, and smoothing reaching past an edge.
    const int x0 = whole(std::floor(left)) - 2, top0 = whole(std::floor(top)) - 2;
    const int x1 = whole(std::ceil(right)) + 2, bottom1 = whole(std::ceil(bottom)) + 2;
    return {x0, top0, x1 - x0, bottom1 - top0};
}

void Painter::endFrame() {
    flush();
    if (cache_) cache_->endFrame();
    if (copies_) copies_->endFrame();
}

void Painter::letUnheldGo() {
    if (cache_) cache_->letUnheldGo();
    if (copies_) copies_->letUnheldGo();
}

void Painter::letMadeImagesGo() {
    if (cache_) cache_ = std::make_unique<PoseCache>(renderer_);
    if (copies_) copies_ = std::make_unique<ScaledCopies>(renderer_);
}

bool Painter::place(const DrawCommand& c, const PixelMap& map, Placed& out) const {
    const double ax = c.xscale * map.kx, ay = c.yscale * map.ky;
    if (!c.texture || !(ax > 0) || !(ay > 0) || c.alpha == 0) return false;
    const double atX = map.px(c.x), atY = map.py(c.y);
    const double left = atX - c.originX * ax, top = atY - c.originY * ay;
    out.dst = {float(left), float(top), float(c.w * ax), float(c.h * ay)};
    out.pivot = {float(c.originX * ax), float(c.originY * ay)};
    int flip = SDL_FLIP_NONE;
    if (c.flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (c.flipY) flip |= SDL_FLIP_VERTICAL;
    out.flip = static_cast<SDL_RendererFlip>(flip);
    // The game turns counter-clockwise, SDL clockwise (y grows downwards in both).
    out.angle = -c.angle;
    out.upright = std::fmod(c.angle, 360.0) == 0;
    if (wholePixels_ && out.upright && c.opaque && std::isfinite(left) && std::isfinite(top) &&
        std::abs(left) < kFarOff && std::abs(top) < kFarOff && c.w * ax < kFarOff &&
        c.h * ay < kFarOff) {
        const double x0 = std::round(left), y0 = std::round(top);
        out.dst = {float(x0), float(y0), float(std::round(left + c.w * ax) - x0),
                   float(std::round(top + c.h * ay) - y0)};
    }
    return true;
}

bool Painter::wouldPose(const DrawCommand& c, const PixelMap& map) const {
    Placed p;
    if (!cache_ || batches_ || c.kind != DrawCommand::Kind::Image || !c.region.whole() ||
        !place(c, map, p) || (p.upright && c.uniform))
        return false;
    return cache_->wouldPose(c, p.dst, p.pivot, p.angle, p.flip);
}

bool Painter::cutsExactly(const DrawCommand& c, const PixelMap& map) const {
    Placed p;
    if (c.kind != DrawCommand::Kind::Image || !place(c, map, p) || (p.upright && c.uniform))
        return true;
    return p.upright && p.dst.w == float(c.w) && p.dst.h == float(c.h) &&
           p.dst.x == std::floor(p.dst.x) && p.dst.y == std::floor(p.dst.y);
}

void Painter::keep(const DrawCommand& c, const PixelMap& map) {
    Placed p;
    if (c.kind != DrawCommand::Kind::Image || !place(c, map, p)) return;
    if (copies_ && p.upright && ScaledCopies::suits(c, p.dst)) copies_->keep(c, p.dst, p.flip);
    if (!cache_ || batches_ || !c.region.whole() || (p.upright && c.uniform)) return;
    cache_->keep(c, p.dst, p.pivot, p.angle, p.flip);
}

void Painter::paintImage(const DrawCommand& c, const PixelMap& map, bool cached) {
    SDL_Texture* texture = c.texture.get();
    Placed placed;
    if (!place(c, map, placed)) return;
    const SDL_FRect& dst = placed.dst;
    const bool upright = placed.upright;
    if (upright && c.uniform) {
        // One colour, upright: the image is its rectangle filled.
        flush();
        const Colour u = c.uniformColour;
        const std::uint8_t alpha = times(c.uniformAlpha, c.alpha);
        SDL_SetRenderDrawBlendMode(renderer_,
                                   alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, times(u.r, c.colour.r), times(u.g, c.colour.g),
                               times(u.b, c.colour.b), alpha);
        SDL_RenderFillRectF(renderer_, &dst);
        ++drawCalls_;
        return;
    }
    const SDL_FPoint& pivot = placed.pivot;
    const int flip = placed.flip;
    const double angle = placed.angle;
    const bool copy = c.opaque && c.alpha == 255 && upright;
    if (cached && upright && copies_ && ScaledCopies::suits(c, dst)) {
        flush();  // the copy goes in its place among the draws
        if (copies_->draw(c, dst, static_cast<SDL_RendererFlip>(flip))) {
            ++drawCalls_;
            return;
        }
    }
    if (batches_) {
        batch(c, dst, pivot, angle, static_cast<SDL_RendererFlip>(flip), copy);
        return;
    }
    if (cached && cache_ && c.region.whole() &&
        cache_->draw(c, dst, pivot, angle, static_cast<SDL_RendererFlip>(flip))) {
        ++drawCalls_;
        return;
    }
    SDL_SetTextureColorMod(texture, c.colour.r, c.colour.g, c.colour.b);
    SDL_SetTextureAlphaMod(texture, c.alpha);
    if (copy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // Drawn again for a capture, an upright image is blitted straight: a software
    // renderer then scales only what lands inside the target, where its turned copy would
    // first make the whole image at its new size (the background: a million pixels).
    const SDL_Rect src{c.region.x, c.region.y, c.region.w, c.region.h};
    const SDL_Rect* part = c.region.whole() ? nullptr : &src;
    if (!cached && upright && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, texture, part, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, part, &dst, angle, &pivot,
                          static_cast<SDL_RendererFlip>(flip));
    if (copy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    ++drawCalls_;
}

void Painter::paintFill(const DrawCommand& c, const PixelMap& map) {
    if (c.alpha == 0) return;
    flush();
    const double x1 = map.px(std::min(c.x, c.x2)), y1 = map.py(std::min(c.y, c.y2));
    const double x2 = map.px(std::max(c.x, c.x2)), y2 = map.py(std::max(c.y, c.y2));
    const SDL_FRect rect{float(x1), float(y1), float(x2 - x1), float(y2 - y1)};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.alpha);
    SDL_RenderFillRectF(renderer_, &rect);
    ++drawCalls_;
}

}  // namespace engine
