// Notices: the short note shown over the game ("saved", "copied"), counted in logic
// frames so headless runs show it for exactly as long as windowed ones. One at a time:
// a newer note replaces the one showing. Drawing is the overlay's (overlay.h).
#pragma once

#include <string>

namespace engine {

class Notices {
public:
    static constexpr int kFrames = 120;     // how long a note shows, about two seconds
    static constexpr int kFadeFrames = 20;  // its last frames fade out

    // Shows `text` from now on for kFrames frames, replacing any note showing.
    void show(const std::string& text);
    // A logic frame begins: the note showing has one frame less. A note shown during
    // frame N is drawn after frames N to N + kFrames - 1.
    void advance();
    // Whether a note shows now, its text, and its opacity (1, falling to 0 in the fade).
    bool showing() const { return left_ > 0; }
    const std::string& text() const { return text_; }
    double alpha() const;

private:
    std::string text_;
    int left_ = 0;  // frames still to show, this one included
};

}  // namespace engine
