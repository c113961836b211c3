// Canvas: what handlers draw with, in room coordinates. Font, colour, alpha, horizontal
// alignment and text scale are drawing state, set before text is drawn.
#pragma once

#include <string>

#include "engine/core/colour.h"

namespace engine {

class Sprite;

enum class HAlign { Left, Center, Right };

struct TextSize {
    double w = 0, h = 0;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Draws `frame` of `sprite` with its origin at (x, y), scaled, turned `angle` degrees
    // counter-clockwise, its colours multiplied by `blend`, at `alpha`.
    virtual void drawSprite(const Sprite& sprite, int frame, double x, double y, double xscale,
                            double yscale, double angle, Colour blend, double alpha) = 0;
    // Draws `text` with the current font, colour, alpha, alignment and text scale; '\n'
    // starts a new line below. (x, y) is the top of the first line, its left, centre or
    // right by alignment. The scale multiplies the size of every line and their spacing.
    virtual void drawText(double x, double y, const std::string& text) = 0;
    // The size `text` takes with the current font, at text scale 1.
    virtual TextSize measureText(const std::string& text) = 0;
    // Whether the current font has a glyph of its own for `codepoint` (not the box of a
    // missing one); a canvas that cannot tell says yes.
    virtual bool hasGlyph(char32_t codepoint) {
        (void)codepoint;
        return true;
    }
    // Fills the rectangle from (x1, y1) to (x2, y2).
    virtual void fillRect(double x1, double y1, double x2, double y2, Colour colour,
                          double alpha) = 0;

    void setFont(const std::string& name) { font_ = name; }
    void setColour(Colour colour) { colour_ = colour; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    void setHAlign(HAlign align) { halign_ = align; }
    void setTextScale(double scale) { textScale_ = scale; }
    const std::string& font() const { return font_; }
    Colour colour() const { return colour_; }
    double alpha() const { return alpha_; }
    HAlign halign() const { return halign_; }
    double textScale() const { return textScale_; }

private:
    std::string font_;
    Colour colour_ = Colour::white();
    double alpha_ = 1;
    HAlign halign_ = HAlign::Left;
    double textScale_ = 1;
};

}  // namespace engine
