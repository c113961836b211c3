#include "engine/gfx/sdl_canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/font_bank.h"
#include "engine/gfx/screen_mapping.h"
#include "engine/gfx/sprite.h"

namespace engine {

namespace {

Uint8 alphaByte(double alpha) {
    return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontBank& fonts, Log& log, std::size_t textCacheSize)
    : renderer_(renderer), fonts_(fonts), log_(log), cache_(renderer, textCacheSize) {}

void SdlCanvas::setView(Camera view, Size surface) {
    view_ = view;
    surface_ = surface;
}

Size SdlCanvas::surfaceSize() const { return screen_ ? screen_->surfaceSize() : surface_; }
double SdlCanvas::unitsX() const { return view_.w > 0 ? surfaceSize().w / view_.w : 0; }
double SdlCanvas::unitsY() const { return view_.h > 0 ? surfaceSize().h / view_.h : 0; }

void SdlCanvas::drawSprite(const Sprite& sprite, int frame, double x, double y, double xscale,
                           double yscale, double angle, Colour blend, double alpha) {
    if (sprite.frameCount() == 0) return;
    const Sprite::Frame& image = sprite.frame(frame);
    SDL_Texture* texture = image.texture;
    if (!texture) {
        if (warned_.insert(sprite.name()).second)
            log_.line("draw: sprite " + sprite.name() + " has no texture");
        return;
    }
    const double ax = std::abs(xscale) * unitsX(), ay = std::abs(yscale) * unitsY();
    if (ax == 0 || ay == 0 || alpha <= 0) return;
    // A flip mirrors the image inside its rectangle, so the origin moves to the
    // mirrored place; the pivot is the origin as it ends up on the surface.
    const double ox = xscale < 0 ? sprite.width() - sprite.originX() : sprite.originX();
    const double oy = yscale < 0 ? sprite.height() - sprite.originY() : sprite.originY();
    const Point at = roomToSurface(x, y, view_, surfaceSize());
    const SDL_FRect dst{float(at.x - ox * ax), float(at.y - oy * ay), float(sprite.width() * ax),
                        float(sprite.height() * ay)};
    const SDL_FPoint pivot{float(ox * ax), float(oy * ay)};
    int flip = SDL_FLIP_NONE;
    if (xscale < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (yscale < 0) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(texture, blend.r, blend.g, blend.b);
    SDL_SetTextureAlphaMod(texture, alphaByte(alpha));
    // An opaque image drawn upright at full alpha can be copied instead of blended: for
    // a full-screen background that is most of a software renderer's frame.
    const bool copy = image.opaque && alpha >= 1 && std::fmod(angle, 360.0) == 0;
    if (copy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    // The game turns counter-clockwise, SDL clockwise (y grows downwards in both).
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -angle, &pivot,
                      static_cast<SDL_RendererFlip>(flip));
    if (copy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

void SdlCanvas::drawText(double x, double y, const std::string& text) {
    if (text.empty() || alpha() <= 0) return;
    TTF_Font* ttf = fonts_.find(font());
    if (!ttf) return;
    const double scale = textScale();
    if (scale <= 0) return;
    const double kx = unitsX() * scale, ky = unitsY() * scale;
    const double lineHeight = FontBank::lineHeight(ttf) * scale;
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextCache::Entry* entry = cache_.get(ttf, font(), lines[i], log_);
        if (!entry) continue;
        double left = x;
        if (halign() == HAlign::Center) left -= entry->w * scale / 2.0;
        if (halign() == HAlign::Right) left -= entry->w * scale;
        const Point at = roomToSurface(left, y + double(i) * lineHeight, view_, surfaceSize());
        const SDL_FRect dst{float(at.x), float(at.y), float(entry->w * kx), float(entry->h * ky)};
        const Colour c = colour();
        SDL_SetTextureColorMod(entry->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(entry->texture, alphaByte(alpha()));
        SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dst);
    }
}

TextSize SdlCanvas::measureText(const std::string& text) {
    TTF_Font* ttf = fonts_.find(font());
    if (!ttf) return {};
    const std::vector<std::string> lines = splitLines(text);
    int widest = 0;
    for (const std::string& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(ttf, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
    }
    return {double(widest), double(lines.size()) * FontBank::lineHeight(ttf)};
}

void SdlCanvas::fillRect(double x1, double y1, double x2, double y2, Colour colour, double alpha) {
    if (alpha <= 0) return;
    const Size surface = surfaceSize();
    const Point a = roomToSurface(std::min(x1, x2), std::min(y1, y2), view_, surface);
    const Point b = roomToSurface(std::max(x1, x2), std::max(y1, y2), view_, surface);
    const SDL_FRect rect{float(a.x), float(a.y), float(b.x - a.x), float(b.y - a.y)};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, alphaByte(alpha));
    SDL_RenderFillRectF(renderer_, &rect);
}

bool SdlCanvas::loadFont(const std::string& name, const std::string& file, int pointSize) {
    if (!fonts_.loadFont(name, file, pointSize)) return false;
    cache_.clear();  // entries of the old font would keep its look
    return true;
}

}  // namespace engine
