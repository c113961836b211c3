// Fitting the game's text to the screen: a name has no length limit, so the name field
// and the flower room's greeting draw a long one smaller, down to half the font's size,
// and cut what still does not fit with "…". The text itself (myTXT, love_name) is never
// cut; only what is drawn.
#pragma once

#include <limits>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/fit_text.h"

// The smallest text scale a name is drawn at: half the font's size, capitals about 20
// room units high, still easy to read on a phone held upright.
inline constexpr double kSmallestTextScale = 0.5;
// Room units kept free between a text and the edges it must stay inside.
inline constexpr double kTextMargin = 20;

// One place the game draws a text in, fitted as above. It keeps its last answer, so a
// text drawn every frame is fitted again (a few measurements of a long one) only when
// it, its width or its room change, and it says in the diagnostic log, once for the
// life of the holder, that it cut a text (a name typed letter by letter would otherwise
// say so for every letter).
class TextFit {
public:
    // `place` names it in the log ("the name field").
    explicit TextFit(std::string place) : place_(std::move(place)) {}

    // What to draw for `text`, centred on x = centreX with the canvas's current font, to
    // stay inside the visible area (the bounds globals; the room before fitting) with
    // kTextMargin each side and, when given, no wider than `maxWidth`.
    const engine::FittedText& fit(engine::World& world, engine::Canvas& canvas,
                                  const std::string& text, double centreX,
                                  double maxWidth = std::numeric_limits<double>::infinity());

private:
    std::string place_;
    std::string text_;
    double width_ = -1, measured_ = -1;  // the room it had, and its width at scale 1
    engine::FittedText fitted_;
    bool reported_ = false;
};
