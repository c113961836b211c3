// SdlCanvas: the Canvas of the SDL platform. It turns every call into a draw command in
// room units and hands it to a DrawSink (the screen), which paints it into the frame
// under way through the view; see draw_list.h and painter.h.
//
// Implemented: sprites with scale (negative flips), counter-clockwise rotation about
// the origin, blend colour and alpha; text in TrueType fonts with colour, alpha, left /
// centre / right alignment and '\n' line breaks, through a texture cache; filled
// rectangles with alpha. Text is sized in room units at one font pixel per unit.
// When the view and the surface differ in aspect (never after fitting), a rotated
// sprite is scaled per axis before it is turned, not sheared.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/text_cache.h"

struct SDL_Renderer;

namespace engine {

class FontBank;
class Log;

class SdlCanvas : public Canvas {
public:
    SdlCanvas(SDL_Renderer* renderer, FontBank& fonts, Log& log, std::size_t textCacheSize = 256);

    // Where the commands go; without a sink nothing is drawn.
    void drawInto(DrawSink* sink) { sink_ = sink; }

    void drawSprite(const Sprite& sprite, int frame, double x, double y, double xscale,
                    double yscale, double angle, Colour blend, double alpha) override;
    void drawText(double x, double y, const std::string& text) override;
    TextSize measureText(const std::string& text) override;
    bool hasGlyph(char32_t codepoint) override;
    void fillRect(double x1, double y1, double x2, double y2, Colour colour, double alpha) override;

    // Opens `file` at `pointSize` as font `name` (replacing one of that name).
    bool loadFont(const std::string& name, const std::string& file, int pointSize);
    TextCache& textCache() { return cache_; }

private:
    FontBank& fonts_;
    Log& log_;
    TextCache cache_;
    DrawSink* sink_ = nullptr;
    std::set<std::string> warned_;  // sprites without textures, logged once each
};

}  // namespace engine
