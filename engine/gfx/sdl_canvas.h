// SdlCanvas: the Canvas that draws with an SDL renderer into whatever target is bound
// (the render surface during a frame), through the view: room (x, y) lands on surface
// pixel ((x - view.x) * surface.w / view.w, (y - view.y) * surface.h / view.h). Once the
// view is fitted that is one pixel per room unit.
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

#include "engine/core/room.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/text_cache.h"
#include "engine/platform/platform.h"

struct SDL_Renderer;

namespace engine {

class FontBank;
class Log;

class SdlCanvas : public Canvas {
public:
    SdlCanvas(SDL_Renderer* renderer, FontBank& fonts, Log& log, std::size_t textCacheSize = 256);

    // The view drawn through and the size of the surface drawn into; set per frame.
    void setView(Camera view, Size surface);
    // From now on the surface size is `screen`'s, read at every draw, so a surface
    // resized in the middle of a frame is drawn into correctly. Null: setView()'s size.
    void followSurface(const Screen* screen) { screen_ = screen; }
    Camera view() const { return view_; }

    void drawSprite(const Sprite& sprite, int frame, double x, double y, double xscale,
                    double yscale, double angle, Colour blend, double alpha) override;
    void drawText(double x, double y, const std::string& text) override;
    TextSize measureText(const std::string& text) override;
    void fillRect(double x1, double y1, double x2, double y2, Colour colour, double alpha) override;

    // Opens `file` at `pointSize` as font `name` (replacing one of that name).
    bool loadFont(const std::string& name, const std::string& file, int pointSize);
    TextCache& textCache() { return cache_; }

private:
    Size surfaceSize() const;
    double unitsX() const;  // surface pixels per room unit, horizontally
    double unitsY() const;

    SDL_Renderer* renderer_;
    FontBank& fonts_;
    Log& log_;
    TextCache cache_;
    const Screen* screen_ = nullptr;
    Camera view_{0, 0, 800, 1280};
    Size surface_{800, 1280};
    std::set<std::string> warned_;  // sprites without textures, logged once each
};

}  // namespace engine
