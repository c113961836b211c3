// What the pointer and the keys did in one frame, in room coordinates.
#pragma once

#include <vector>

namespace engine {

enum class Key { S, R };

struct FrameInput {
    double x = 0, y = 0;    // pointer 0, room units (kept while the pointer is up)
    bool down = false;      // a button of pointer 0 is held at the end of the frame's events
    bool pressed = false;   // it went down during this frame
    bool released = false;  // it was lifted during this frame
    std::vector<Key> keys;  // keys pressed during this frame
};

}  // namespace engine
