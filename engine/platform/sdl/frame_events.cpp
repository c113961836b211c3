/*
 * Folds a frame's pointer events, in order, into one state that starts from the previous frame's
 * position and held flag.
 */
#include "engine/platform/sdl/frame_events.h"

#include "engine/gfx/screen_mapping.h"

namespace engine {

FrameInput foldFrameInput(const FrameEvents& events, const FrameInput& previous, Size window,
                          Size surface, Camera view) {
    FrameInput in;
    in.x = previous.x, in.y = previous.y;
    in.down = previous.down;
    for (const PointerEvent& e : events.pointer) {
        const Point at = windowToRoom(e.x, e.y, window, surface, view);
        in.x = at.x, in.y = at.y;
        // A Down while already held moves the pointer but is no new press; likewise an Up while
        // not held releases nothing.
        if (e.kind == PointerEvent::Kind::Down && !in.down) in.pressed = in.down = true;
        if (e.kind == PointerEvent::Kind::Up && in.down) {
            in.released = true;
            in.down = false;
        }
    }
    in.keys = events.keys;
    in.text = events.text;
    return in;
}

}  // namespace engine
