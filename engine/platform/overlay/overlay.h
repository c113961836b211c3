// Overlay: what the engine draws over whatever room is current, in room units through
// the view, so it lands in the render surface (and so in screenshots): the yes/no
// question showing in Dialogs, and the note showing in Notices.
//
// While a question shows, frames keep running but the pointer belongs to the panel:
// a press that starts then never reaches the world (no press, no hold, no release),
// while a gesture that began before the panel keeps reaching the world until lifted.
// A button answers on release over the button it was pressed on. Enter and Y answer
// yes, Escape and N answer no, and those keys do not reach the world; other keys pass.
// Notes never take input.
//
// Per logic frame, in the run loop:
//
//   overlay.advance();
//   world.runFrame(overlay.filter(input, world.view()));
//   ...
//   world.draw(canvas);
//   overlay.draw(canvas, world.view());   // after the room, before the frame ends
#pragma once

#include <string>

#include "engine/core/input.h"
#include "engine/core/room.h"
#include "engine/platform/overlay/overlay_style.h"
#include "engine/platform/overlay/question_panel.h"

namespace engine {

class Canvas;
class Dialogs;
class Notices;

class Overlay {
public:
    // `measure` sizes text for the panel's layout between frames (the canvas drawn
    // with, or any canvas with the same fonts).
    Overlay(Dialogs& dialogs, Notices& notices, Canvas& measure, OverlayStyle style = {});

    // This frame's input as the world is to see it, given the device's input and the
    // view it was placed through; answers the question when a button or key says so.
    FrameInput filter(const FrameInput& device, Camera view);
    // A logic frame begins: the note counts down.
    void advance();
    // Draws the question showing (if any), then the note (if any), above everything.
    void draw(Canvas& canvas, Camera view);

    // The button held down now, or None.
    PanelButton held() const;
    const OverlayStyle& style() const { return style_; }

private:
    enum class Owner { None, World, Panel };
    // The panel of the question showing now in `view` (laid out anew when either changed).
    const QuestionPanel* panel(Camera view);
    void beginGesture(double x, double y, Camera view);
    void endGesture(double x, double y, Camera view);
    void answer(bool yes);
    void drawNotice(Canvas& canvas, Camera view);

    Dialogs& dialogs_;
    Notices& notices_;
    Canvas& measure_;
    OverlayStyle style_;
    Owner owner_ = Owner::None;                // whose is the gesture under way
    PanelButton pressed_ = PanelButton::None;  // the button a panel gesture began on
    std::string pressedQuestion_;              // the question it was shown for
    double pointerX_ = 0, pointerY_ = 0;
    QuestionPanel panel_;
    std::string panelQuestion_;  // what panel_ was laid out for
    bool panelValid_ = false;
};

}  // namespace engine
