// FrameEvents: what the device reported between two frames, in window pixels, and the
// step that turns it into the frame's input in room units.
//
// The real pointer (SdlInput) and replayed input scripts both produce FrameEvents: a
// script turns its room coordinates into window pixels with roomToWindow() first, so
// both take the same path through foldFrameInput().
#pragma once

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/room.h"
#include "engine/platform/platform.h"

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    double x = 0, y = 0;  // window pixels
};

struct FrameEvents {
    std::vector<PointerEvent> pointer;  // pointer 0, in the order it happened
    std::vector<Key> keys;              // key presses, in order
    std::string text;                   // text typed, in order (UTF-8)
    bool quit = false;                  // the window was closed or the system ends the app
    bool resized = false;               // the window changed size
    bool toggleFullscreen = false;      // F11 or Alt+Enter: the window's own business
    bool targetsLost = false;           // the renderer's target textures lost their pixels

    void clear() { *this = FrameEvents{}; }
};

// This frame's input: the pointer carried over from `previous` (position and whether it
// is held), changed by `events` in order. pressed / released say whether it went down
// / was lifted during the frame (both when a tap fits inside one frame). Positions go
// from window pixels to room units through the letterboxed surface and `view`.
FrameInput foldFrameInput(const FrameEvents& events, const FrameInput& previous, Size window,
                          Size surface, Camera view);

}  // namespace engine
