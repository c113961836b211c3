/*
 * Works out the geometry of a yes/no question once, then draws it and tests presses against that
 * stored result. layOut wraps the text, sizes the panel and places both buttons in the view's
 * coordinates; hit and draw only read those rectangles, so layOut has to come first. draw measures
 * nothing again, so it needs the font and labels the layout was made with.
 */
#include "engine/platform/overlay/question_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/canvas.h"
#include "engine/platform/overlay/rounded_rect.h"
#include "engine/platform/overlay/word_wrap.h"

namespace engine {

namespace {

// Every measure follows the font's line height, so a bigger font gets a roomier panel.
struct Metrics {
    // At a line height of 40: pad 32, gap 20, buttonH 60, buttonGap 12, depth 4, border 2,
    // panelRadius 18, buttonRadius 12, labelPad 20. The two floors of 2 keep the edge and border
    // visible with a tiny font.
    double line, pad, gap, buttonH, buttonGap, depth, border, panelRadius, buttonRadius, labelPad;
    explicit Metrics(double lineHeight)
        : line(lineHeight),
          pad(std::round(lineHeight * 0.8)),
          gap(std::round(lineHeight * 0.5)),
          buttonH(std::round(lineHeight * 1.5)),
          buttonGap(std::round(lineHeight * 0.3)),
          depth(std::max(2.0, std::round(lineHeight * 0.1))),
          border(std::max(2.0, std::round(lineHeight * 0.06))),
          panelRadius(std::round(lineHeight * 0.45)),
          buttonRadius(std::round(lineHeight * 0.3)),
          labelPad(std::round(lineHeight * 0.5)) {}
};

double lineHeightOf(Canvas& canvas) {
    const double h = canvas.measureText("Ag").h;
    return h > 0 ? h : 40;  // no font: room for the buttons all the same
}

// Right and bottom edges are outside, so an empty rectangle holds no point.
bool inside(const Rect& r, double x, double y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

Rect grown(const Rect& r, double by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

void fill(Canvas& canvas, const Rect& r, double radius, Colour colour, double alpha = 1) {
    fillRoundedRect(canvas, r.left, r.top, r.right, r.bottom, radius, colour, alpha);
}

void drawButton(Canvas& canvas, const Rect& area, const Metrics& m, const std::string& label,
                Colour face, Colour edge, Colour text, bool pressed) {
    // The edge outlines the face and shows beneath it as its side; a pressed face sinks
    // onto it.
    fill(canvas, area, m.buttonRadius + m.border, edge);
    // The face keeps its height and only moves. With border 2 and depth 4, a released button shows
    // 2 units of edge above the face and 6 below; a pressed one shows 6 above and 2 below.
    const double sink = pressed ? m.depth : 0;
    const Rect faceRect{area.left + m.border, area.top + m.border + sink, area.right - m.border,
                        area.bottom - m.border - m.depth + sink};
    fill(canvas, faceRect, m.buttonRadius, face);
    canvas.setColour(text);
    canvas.setHAlign(HAlign::Center);
    // Centred on the face, not on the whole button, so the label sinks with it.
    canvas.drawText((faceRect.left + faceRect.right) / 2,
                    std::round((faceRect.top + faceRect.bottom - m.line) / 2), label);
}

}  // namespace

QuestionPanel QuestionPanel::layOut(Canvas& canvas, const std::string& question, Camera view,
                                    const OverlayStyle& style) {
    // The caller's font is put back at the end; in between, all measuring must use the style's
    // font.
    const std::string font = canvas.font();
    canvas.setFont(style.font);
    const Metrics m(lineHeightOf(canvas));
    QuestionPanel out;
    out.view = view;
    out.lineHeight = m.line;

    // Offsets from the view's corner are whole units, so edges fall on whole pixels.
    const double margin = std::max(16.0, std::round(std::min(view.w, view.h) * 0.05));
    // A 400 by 800 view has a margin of 20 and gets a width of 360; a 1000 by 600 view has a
    // margin of 30 and stops at kMaxWidth.
    const double width = std::floor(std::min(kMaxWidth, view.w - 2 * margin));
    const double inner = std::max(1.0, width - 2 * m.pad);
    out.lines = wrapText(canvas, question, inner);

    // Both buttons share one width, so the wider label decides.
    const double labels =
        std::max(canvas.measureText(style.yesLabel).w, canvas.measureText(style.noLabel).w) +
        2 * m.labelPad;
    // With an inner width of 296 and a buttonGap of 12, labels of up to 142 units, padding
    // included, still go side by side.
    const bool sideBySide = 2 * labels + m.buttonGap <= inner;
    const double buttons = sideBySide ? m.buttonH : 2 * m.buttonH + m.buttonGap;
    const double height =
        2 * m.pad + double(out.lines.size()) * m.line + (out.lines.empty() ? 0 : m.gap) + buttons;

    double left = std::round((view.w - width) / 2);
    double top = std::round((view.h - height) / 2);
    // A panel 900 high in a 400 by 800 view would start at -50; it starts at the margin, 20, and
    // runs off the bottom instead of the top.
    top = std::max(top, std::min(margin, std::round(view.h / 2)));  // a tall panel starts high
    left += view.x, top += view.y;
    out.panel = {left, top, left + width, top + height};
    out.textTop = top + m.pad;

    // Uses the same terms as the height above, which leaves exactly one pad under the last button;
    // change both together.
    const double row =
        out.textTop + double(out.lines.size()) * m.line + (out.lines.empty() ? 0 : m.gap);
    const double x1 = left + m.pad, x2 = left + width - m.pad;
    if (sideBySide) {
        // Each button is anchored to its own side, so a unit lost to rounding down widens the gap
        // between them.
        const double half = std::floor((inner - m.buttonGap) / 2);
        // Yes on the right, as phones place the confirming button.
        out.no = {x1, row, x1 + half, row + m.buttonH};
        out.yes = {x2 - half, row, x2, row + m.buttonH};
    } else {
        out.yes = {x1, row, x2, row + m.buttonH};
        out.no = {x1, row + m.buttonH + m.buttonGap, x2, row + 2 * m.buttonH + m.buttonGap};
    }
    canvas.setFont(font);
    return out;
}

// Tests the full button, edge included, so the area does not shift while the face is drawn
// pressed.
PanelButton QuestionPanel::hit(double x, double y) const {
    if (inside(yes, x, y)) return PanelButton::Yes;
    if (inside(no, x, y)) return PanelButton::No;
    return PanelButton::None;
}

void QuestionPanel::draw(Canvas& canvas, const OverlayStyle& style, PanelButton pressed) const {
    // Rebuilt from the stored line height, so the measures match those of layOut.
    const Metrics m(lineHeight);
    canvas.fillRect(view.x, view.y, view.x + view.w, view.y + view.h, style.dim, style.dimAlpha);
    // Painted from back to front: the shadow lies two depths lower than the panel, and the border
    // then covers all but its lower part.
    const Rect shadow{panel.left, panel.top + 2 * m.depth, panel.right, panel.bottom + 2 * m.depth};
    fill(canvas, grown(shadow, m.border), m.panelRadius + m.border, style.dim, 0.25);
    fill(canvas, grown(panel, m.border), m.panelRadius + m.border, style.border);
    fill(canvas, panel, m.panelRadius, style.panel);

    canvas.setFont(style.font);
    canvas.setAlpha(1);
    canvas.setColour(style.text);
    canvas.setHAlign(HAlign::Center);
    const double centre = (panel.left + panel.right) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.drawText(centre, textTop + double(i) * lineHeight, lines[i]);
    drawButton(canvas, yes, m, style.yesLabel, style.yesFace, style.yesEdge, style.yesText,
               pressed == PanelButton::Yes);
    drawButton(canvas, no, m, style.noLabel, style.noFace, style.noEdge, style.noText,
               pressed == PanelButton::No);
}

}  // namespace engine
