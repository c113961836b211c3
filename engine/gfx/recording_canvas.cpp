/*
 * Turns each drawing call into a DrawCall appended to calls, which the two filters then search
 * without changing it. Text measuring and glyph lookup record nothing and answer from the public
 * metrics and missingGlyphs, which a test can set beforehand.
 */
#include "engine/gfx/recording_canvas.h"

#include <algorithm>
#include <iterator>

#include "engine/gfx/sprite.h"

namespace engine {

void RecordingCanvas::drawSprite(const Sprite& sprite, int frame, double x, double y, double xscale,
                                 double yscale, double angle, Colour blend, double alpha) {
    DrawCall call;
    call.kind = DrawCall::Kind::Sprite;
    call.sprite = sprite.name();
    call.frame = frame;
    call.x = x, call.y = y;
    call.xscale = xscale, call.yscale = yscale, call.angle = angle;
    call.colour = blend;
    call.alpha = alpha;
    calls.push_back(std::move(call));
}

void RecordingCanvas::drawText(double x, double y, const std::string& text) {
    DrawCall call;
    call.kind = DrawCall::Kind::Text;
    call.text = text;
    // Font, colour, alpha, alignment and scale are read from the canvas now, so later changes to
    // them do not alter this record.
    call.font = font();
    call.x = x, call.y = y;
    call.colour = colour();
    call.alpha = alpha();
    call.halign = halign();
    call.xscale = call.yscale = textScale();
    calls.push_back(std::move(call));
}

// With the default metrics "ab\ncde" measures 60 by 80. Empty text is 0 wide but still one line
// high, and a trailing newline adds a line. The text scale is not applied.
TextSize RecordingCanvas::measureText(const std::string& text) {
    std::size_t widest = 0, current = 0, lines = 1;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else {
            widest = std::max(widest, ++current);
        }
    }
    return {double(widest) * charWidth, double(lines) * lineHeight};
}

bool RecordingCanvas::hasGlyph(char32_t codepoint) {
    return missingGlyphs.find(codepoint) == std::u32string::npos;
}

void RecordingCanvas::fillRect(double x1, double y1, double x2, double y2, Colour colour,
                               double alpha) {
    DrawCall call;
    call.kind = DrawCall::Kind::Rect;
    call.x = x1, call.y = y1, call.x2 = x2, call.y2 = y2;
    call.colour = colour;
    call.alpha = alpha;
    calls.push_back(std::move(call));
}

// Returns copies, which stay valid after clear() or further drawing.
std::vector<DrawCall> RecordingCanvas::ofKind(DrawCall::Kind kind) const {
    std::vector<DrawCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [kind](const DrawCall& c) { return c.kind == kind; });
    return out;
}

std::vector<DrawCall> RecordingCanvas::spritesNamed(const std::string& name) const {
    std::vector<DrawCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [&](const DrawCall& c) {
        return c.kind == DrawCall::Kind::Sprite && c.sprite == name;
    });
    return out;
}

}  // namespace engine
