/*
 * Splits each frame's input between the world and the question panel, then draws the panel and the
 * note over the room. filter() gives each pointer gesture one owner at its press and keeps it
 * until the lift, so a question that opens or closes midway does not hand the gesture over. The
 * pointer position and pressed button it stores are what held() reads when draw() shows a button
 * pressed. Panel layout is cached and shared by hit tests and drawing.
 */
#include "engine/platform/overlay/overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/platform/overlay/notices.h"
#include "engine/platform/overlay/rounded_rect.h"
#include "engine/platform/overlay/word_wrap.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

// The canvas's drawing state, put back when the overlay has drawn.
class SavedState {
public:
    explicit SavedState(Canvas& canvas)
        : canvas_(canvas),
          font_(canvas.font()),
          colour_(canvas.colour()),
          alpha_(canvas.alpha()),
          halign_(canvas.halign()) {}
    ~SavedState() {
        canvas_.setFont(font_);
        canvas_.setColour(colour_);
        canvas_.setAlpha(alpha_);
        canvas_.setHAlign(halign_);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    Canvas& canvas_;
    // A copy, so that setFont() calls made while the overlay draws cannot alter the name to be
    // restored.
    std::string font_;
    Colour colour_;
    double alpha_;
    HAlign halign_;
};

}  // namespace

Overlay::Overlay(Dialogs& dialogs, Notices& notices, Canvas& measure, OverlayStyle style)
    : dialogs_(dialogs), notices_(notices), measure_(measure), style_(std::move(style)) {}

const QuestionPanel* Overlay::panel(Camera view) {
    const std::string* question = dialogs_.showing();
    if (!question) return nullptr;
    // Measuring and wrapping are repeated only when the question's text or the view differs from
    // the last layout.
    if (!panelValid_ || *question != panelQuestion_ || view != panel_.view) {
        panel_ = QuestionPanel::layOut(measure_, *question, view, style_);
        panelQuestion_ = *question;
        panelValid_ = true;
    }
    return &panel_;
}

FrameInput Overlay::filter(const FrameInput& device, Camera view) {
    FrameInput out = device;
    // Pointer flags start cleared and are set again below only for gestures the world owns; the
    // position passes through either way.
    out.pressed = out.released = out.down = false;
    out.keys.clear();
    pointerX_ = device.x, pointerY_ = device.y;
    // A button stops counting once the question it was pressed for has gone.
    const std::string* question = dialogs_.showing();
    if (pressed_ != PanelButton::None && (!question || *question != pressedQuestion_))
        pressed_ = PanelButton::None;
    // Held or lifted with no press seen: a gesture the world had before we looked.
    if (owner_ == Owner::None && !device.pressed && (device.down || device.released))
        owner_ = Owner::World;

    // The gesture under way ends first: a press in the same frame came after the lift.
    if (owner_ != Owner::None && device.released) {
        // The world gets the release of a gesture it owns even if a question has opened since, so
        // it is not left with a button held.
        if (owner_ == Owner::World)
            out.released = true;
        else
            endGesture(device.x, device.y, view);
        owner_ = Owner::None;
    }
    if (device.pressed) {
        // Ownership is settled here once, by whether a question shows at the moment of the press.
        owner_ = dialogs_.showing() ? Owner::Panel : Owner::World;
        if (owner_ == Owner::World)
            out.pressed = true;
        else
            beginGesture(device.x, device.y, view);
        // A tap that begins and ends in one frame arrives as pressed without down: the world then
        // sees pressed and released both true and down false.
        if (!device.down) {  // lifted again within the frame
            if (owner_ == Owner::World)
                out.released = true;
            else
                endGesture(device.x, device.y, view);
            owner_ = Owner::None;
        }
    }
    out.down = owner_ == Owner::World && device.down;

    for (const Key key : device.keys) {
        // Asked again for each key, since an answer given by one key may change what shows for the
        // next.
        if (dialogs_.showing()) {
            if (key == Key::Enter || key == Key::Y) {
                answer(true);
                continue;
            }
            if (key == Key::Escape || key == Key::N) {
                answer(false);
                continue;
            }
        }
        out.keys.push_back(key);
    }
    return out;
}

void Overlay::beginGesture(double x, double y, Camera view) {
    const QuestionPanel* p = panel(view);
    // A press beside the buttons leaves None here, yet the panel still owns the gesture, so the
    // world does not see it.
    pressed_ = p ? p->hit(x, y) : PanelButton::None;
    // A button was hit, so panel() found a question and showing() is not null.
    if (pressed_ != PanelButton::None) pressedQuestion_ = *dialogs_.showing();
}

void Overlay::endGesture(double x, double y, Camera view) {
    // Taken and cleared first, so no path out of here leaves a button pressed.
    const PanelButton button = pressed_;
    pressed_ = PanelButton::None;
    if (button == PanelButton::None) return;
    const QuestionPanel* p = panel(view);
    // Sliding off the button before lifting gives no answer, and neither does lifting over the
    // other one.
    if (p && p->hit(x, y) == button) answer(button == PanelButton::Yes);
}

void Overlay::answer(bool yes) {
    pressed_ = PanelButton::None;
    dialogs_.answer(yes);
}

void Overlay::advance() { notices_.advance(); }

PanelButton Overlay::held() const {
    if (owner_ != Owner::Panel || pressed_ == PanelButton::None || !panelValid_)
        return PanelButton::None;
    // The button looks held only while the pointer is over it, and again if the pointer slides
    // back.
    return panel_.hit(pointerX_, pointerY_) == pressed_ ? pressed_ : PanelButton::None;
}

void Overlay::draw(Canvas& canvas, Camera view) {
    const SavedState saved(canvas);
    if (const QuestionPanel* p = panel(view)) p->draw(canvas, style_, held());
    drawNotice(canvas, view);
}

void Overlay::drawNotice(Canvas& canvas, Camera view) {
    if (!notices_.showing()) return;
    // The font must be set before measuring, since the line height, the wrapping and the widths
    // below all depend on it.
    canvas.setFont(style_.noticeFont.empty() ? style_.font : style_.noticeFont);
    const double line = std::max(1.0, canvas.measureText("Ag").h);
    const double padX = std::round(line * 0.5), padY = std::round(line * 0.25);
    // A view of 540 x 960 gives 27 units; small views keep at least 16.
    const double margin = std::max(16.0, std::round(std::min(view.w, view.h) * 0.05));
    const double widest = std::min(QuestionPanel::kMaxWidth, view.w - 2 * margin) - 2 * padX;
    const std::vector<std::string> lines = wrapText(canvas, notices_.text(), std::max(1.0, widest));
    double w = 0;
    for (const std::string& l : lines) w = std::max(w, canvas.measureText(l).w);
    w = std::ceil(w) + 2 * padX;
    const double h = double(lines.size()) * line + 2 * padY;
    // Near the bottom, clear of the edge; whole units from the view's corner.
    const double left = view.x + std::round((view.w - w) / 2);
    // In a view 960 high, a note 50 high starts 960 - 77 - 50 = 833 units below the view's top.
    const double top = view.y + std::round(view.h - std::round(view.h * 0.08) - h);
    const double alpha = notices_.alpha();
    // The radius is about half the height of a one-line note, giving it round ends: a line of 30
    // has padY 8, so radius 23 and height 46.
    fillRoundedRect(canvas, left, top, left + w, top + h, std::round(line / 2 + padY),
                    style_.noticeFill, style_.noticeAlpha * alpha);
    canvas.setColour(style_.noticeText);
    canvas.setAlpha(alpha);
    canvas.setHAlign(HAlign::Center);
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.drawText(left + w / 2, top + padY + double(i) * line, lines[i]);
}

}  // namespace engine
