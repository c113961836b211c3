// What the pointer and the keys did in one frame, in room coordinates.
#pragma once

#include <string>
#include <vector>

namespace engine {

// The keys the game reacts to. Letters come as keys only while no text is being typed;
// while it is, they arrive as text instead (FrameInput::text).
enum class Key { S, R, M, Y, N, Escape, Enter, Backspace };

// The key's name as input scripts write it ("S", "Escape"), and back (false if unknown).
const char* keyName(Key key);
bool keyFromName(const std::string& name, Key& out);

struct FrameInput {
    double x = 0, y = 0;    // pointer 0, room units (kept while the pointer is up)
    bool down = false;      // a button of pointer 0 is held at the end of the frame's events
    bool pressed = false;   // it went down during this frame
    bool released = false;  // it was lifted during this frame
    std::vector<Key> keys;  // keys pressed during this frame
    std::string text;       // text typed during this frame (UTF-8), while text input is on
};

}  // namespace engine
