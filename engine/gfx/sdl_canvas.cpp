/*
 * Turns sprite, text and rectangle calls into DrawCommands in room units and hands each to the
 * current sink; without a sink the draw calls return early. Sprites bring their own textures, made
 * on first draw, while text goes line by line through the font bank and a cache of rendered lines.
 * Colour, font, alignment and text scale are read from the canvas state at the time of the call,
 * so they must be set before drawing.
 */
#include "engine/gfx/sdl_canvas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/font_bank.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text_lines.h"

namespace engine {

namespace {

// Clamps before scaling, so 1.5 gives 255 and 0.5 gives 128. NaN would pass through the clamp, but
// callers have already returned on !(alpha > 0).
std::uint8_t alphaByte(double alpha) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
}

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, FontBank& fonts, Log& log, std::size_t textCacheSize)
    : fonts_(fonts), log_(log), cache_(renderer, textCacheSize) {}

void SdlCanvas::drawSprite(const Sprite& sprite, int frame, double x, double y, double xscale,
                           double yscale, double angle, Colour blend, double alpha) {
    if (sprite.frameCount() == 0 || !sink_) return;
    if (xscale == 0 || yscale == 0 || !(alpha > 0)) return;
    const Sprite::Frame& image = sprite.frame(frame);
    // The texture is made on first draw; when that fails, SDL says why right after.
    const bool makingNow = sprite.textureWaiting(frame);
    // Must come before region() below: making a texture shared by several frames is what sets each
    // frame's region.
    const SharedTexture& texture = sprite.texture(frame);
    if (!texture) {
        // Keyed by sprite name, so a second failing frame of the same sprite is not logged.
        if (warned_.insert(sprite.name()).second)
            log_.line("draw: sprite " + sprite.name() + " frame " + std::to_string(frame) +
                      " has no texture" + (makingNow ? std::string(": ") + SDL_GetError() : ""));
        return;
    }
    DrawCommand c;
    c.texture = texture;
    c.region = sprite.region(frame);
    c.w = sprite.width(), c.h = sprite.height();
    c.x = x, c.y = y;
    // A flip mirrors the image inside its rectangle, so the origin moves to the
    // mirrored place; the pivot is the origin as it ends up on the surface.
    c.originX = xscale < 0 ? sprite.width() - sprite.originX() : sprite.originX();
    // With height 40 and origin 10, a negative yscale puts the origin at 30.
    c.originY = yscale < 0 ? sprite.height() - sprite.originY() : sprite.originY();
    c.xscale = std::abs(xscale), c.yscale = std::abs(yscale);
    c.angle = angle;
    c.flipX = xscale < 0, c.flipY = yscale < 0;
    c.opaque = image.opaque;
    c.uniform = image.uniform;
    c.uniformColour = image.uniformColour;
    c.uniformAlpha = image.uniformAlpha;
    c.colour = blend;
    c.alpha = alphaByte(alpha);
    sink_->draw(std::move(c));
}

void SdlCanvas::drawText(double x, double y, const std::string& text) {
    if (text.empty() || !(alpha() > 0) || !sink_) return;
    TTF_Font* ttf = fonts_.find(font());
    if (!ttf) return;
    const double scale = textScale();
    if (scale <= 0) return;
    const double lineHeight = FontBank::lineHeight(ttf) * scale;
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line without an entry is skipped but still counted in i, so later lines keep their
        // height.
        const TextCache::Entry* entry = cache_.get(ttf, font(), lines[i], log_);
        if (!entry) continue;
        double left = x;
        if (halign() == HAlign::Center) left -= entry->w * scale / 2.0;
        if (halign() == HAlign::Right) left -= entry->w * scale;
        DrawCommand c;
        // The command takes its own share of the texture, so it does not depend on the cache
        // keeping the entry.
        c.texture = entry->hold;
        c.w = entry->w, c.h = entry->h;
        c.x = left, c.y = y + double(i) * lineHeight;
        c.xscale = c.yscale = scale;
        c.colour = colour();
        c.alpha = alphaByte(alpha());
        sink_->draw(std::move(c));
    }
}

// Sizes are in font pixels, without the textScale() that drawText applies. Empty lines add height
// but no width.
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

bool SdlCanvas::hasGlyph(char32_t codepoint) {
    TTF_Font* ttf = fonts_.find(font());
    return ttf && TTF_GlyphIsProvided32(ttf, static_cast<Uint32>(codepoint)) != 0;
}

void SdlCanvas::fillRect(double x1, double y1, double x2, double y2, Colour colour, double alpha) {
    if (!(alpha > 0) || !sink_) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.x = x1, c.y = y1, c.x2 = x2, c.y2 = y2;
    c.colour = colour;
    c.alpha = alphaByte(alpha);
    sink_->draw(std::move(c));
}

// A failed load returns before the cache is touched, so its entries stay.
bool SdlCanvas::loadFont(const std::string& name, const std::string& file, int pointSize) {
    if (!fonts_.loadFont(name, file, pointSize)) return false;
    cache_.clear();  // entries of the old font would keep its look
    return true;
}

}  // namespace engine
