// RecordingCanvas: a Canvas that draws nothing and keeps every call with its arguments,
// in order, so a test can assert what a handler drew. Text is measured with fixed
// metrics (charWidth per byte, lineHeight per line) so layouts are predictable; the font
// has every glyph but those in missingGlyphs.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/canvas.h"

namespace engine {

struct DrawCall {
    enum class Kind { Sprite, Text, Rect };
    Kind kind = Kind::Sprite;
    // Sprite: the sprite's name and frame. Text: the text and the font.
    std::string sprite, text, font;
    int frame = 0;
    double x = 0, y = 0;    // sprite origin, text anchor, or the rectangle's first corner
    double x2 = 0, y2 = 0;  // the rectangle's second corner
    double xscale = 1, yscale = 1, angle = 0;  // a text's scale is its text scale
    Colour colour = Colour::white();           // sprite blend, text colour or rectangle colour
    double alpha = 1;
    HAlign halign = HAlign::Left;
};

class RecordingCanvas : public Canvas {
public:
    void drawSprite(const Sprite& sprite, int frame, double x, double y, double xscale,
                    double yscale, double angle, Colour blend, double alpha) override;
    void drawText(double x, double y, const std::string& text) override;
    TextSize measureText(const std::string& text) override;
    bool hasGlyph(char32_t codepoint) override;
    void fillRect(double x1, double y1, double x2, double y2, Colour colour, double alpha) override;

    // The calls of one kind, in order.
    std::vector<DrawCall> ofKind(DrawCall::Kind kind) const;
    // The sprite calls that drew `name`, in order.
    std::vector<DrawCall> spritesNamed(const std::string& name) const;
    void clear() { calls.clear(); }

    std::vector<DrawCall> calls;
    double charWidth = 20, lineHeight = 40;
    std::u32string missingGlyphs;  // what hasGlyph() says the font lacks
};

}  // namespace engine
