// Autoplay: a built-in player for demos and soak tests. Game after game it types a
// name on the on-screen keyboard, picks a swatch, plucks every petal in ring order and,
// a few seconds into the closing effect, taps the back button to go back to the name
// screen. It acts only through pointer events in room coordinates, which take the same
// input path as a real pointer, and answers a question that shows with key N. When the
// promotion overlay comes it finishes the gesture under way, starts no new one (the
// overlay would take it as a tap on the promoted app) and, once the overlay takes
// presses, taps its close mark as a person would.
#pragma once

#include <deque>
#include <vector>

#include "app/input_script.h"
#include "engine/core/world.h"

class o_HOUSE_APP;

class Autoplay {
public:
    // The pointer events for the coming frame, given the world as it stands.
    std::vector<ScriptEvent> next(engine::World& world);

    // Games finished so far.
    int games() const { return games_; }

private:
    // The events of the coming frame while the promotion overlay shows.
    std::vector<ScriptEvent> closePromotion(const o_HOUSE_APP& house);
    void tap(double x, double y);
    void tapCentre(const engine::Instance& it);  // the middle of its collision box
    void pluck(engine::World& world);
    std::deque<ScriptEvent> planned_;  // one event for each coming frame
    int wait_ = 0;                     // frames to idle before looking again
    int typed_ = 0;                    // letters of the current name typed so far
    int overFrames_ = 0;               // frames since the game ended
    int games_ = 0;
};
