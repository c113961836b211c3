// SdlInput: SDL events as the game sees them. Pointer 0 is the mouse with any button,
// or the first finger on a touch screen; whichever goes down first owns the pointer
// until it is lifted, and other fingers (and the mouse events SDL makes up from
// touches) are ignored. Mouse motion with no button held still moves the pointer.
// Keys by their physical position, without auto-repeat: S, R, M, Y and N only while
// no text is being typed (then letters arrive as typed text instead), and Escape,
// Enter and Backspace always (Backspace repeats, as it does in any text field). Also
// the quit request (the close button and Ctrl+Q), window size changes, and F11 or
// Alt+Enter to toggle fullscreen (never seen by the game as Enter).
//
// A frame applies its keys before its text; so that "ann" then Enter typed within one
// frame is not closed before the text lands, poll() keeps Enter or Backspace that
// follows typed text (and every event after it) for the next frame.
#pragma once

#include <SDL_events.h>

#include <deque>

#include "engine/platform/platform.h"
#include "engine/platform/sdl/frame_events.h"

namespace engine {

class SdlInput {
public:
    // Adds what `event` means to `out`. `window` (its size in window pixels) turns the
    // 0..1 touch coordinates into pixels.
    void translate(const SDL_Event& event, Size window, FrameEvents& out);
    // Takes the pending SDL events (and any kept back by the last call) and translates
    // them into `out`, keeping back Enter or Backspace that follows text typed in this
    // batch.
    void poll(Size window, FrameEvents& out);
    // Translates `events` as poll() would take them from SDL's queue.
    void pollFrom(std::deque<SDL_Event>& events, Size window, FrameEvents& out);

    // Whether the pointer is held now, by the mouse or a finger.
    bool held() const { return buttons_ != 0 || finger_; }
    // While typing, letters are text, never commands.
    void setTyping(bool on) { typing_ = on; }
    bool typing() const { return typing_; }

private:
    Uint32 buttons_ = 0;  // mouse buttons held, one bit each
    bool finger_ = false;
    SDL_FingerID fingerId_ = 0;
    bool typing_ = false;
    std::deque<SDL_Event> kept_;    // events kept back for the next frame, in order
    std::deque<SDL_Event> polled_;  // this frame's events from SDL
};

}  // namespace engine
