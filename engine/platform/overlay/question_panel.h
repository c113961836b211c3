// QuestionPanel: where the drawn yes/no question goes inside the visible view, and how
// it is drawn: the screen dimmed, a centred white panel with the question wrapped in
// it, and a "yes" and a "no" button side by side (one above the other when the panel is
// too narrow for both labels). Sized from the view, so it fits every screen shape: never
// wider than the view less a margin, and no wider than a comfortable reading width.
#pragma once

#include <string>
#include <vector>

#include "engine/core/room.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/overlay/overlay_style.h"

namespace engine {

class Canvas;

enum class PanelButton { None, Yes, No };

struct QuestionPanel {
    static constexpr double kMaxWidth = 680;  // room units; longer lines read poorly

    Camera view;                     // the visible view it was laid out in
    Rect panel;                      // the white panel
    std::vector<std::string> lines;  // the question, wrapped to the panel's text width
    double textTop = 0, lineHeight = 0;
    Rect yes, no;  // the buttons

    // Lays out `question` in `view`, measuring text with `canvas` in `style.font`.
    static QuestionPanel layOut(Canvas& canvas, const std::string& question, Camera view,
                                const OverlayStyle& style);
    // The button under room point (x, y), or None.
    PanelButton hit(double x, double y) const;
    // Draws the dimmed view, the panel and its buttons; `pressed` shows pressed.
    void draw(Canvas& canvas, const OverlayStyle& style, PanelButton pressed) const;
};

}  // namespace engine
