// o_rate_checker: the rate check of one game. The flower controller makes one when the
// game's first petal has gone; all its work is done at its creation, on the rate
// tracker: while the prompt is on it counts the game, saves, and from the third game on
// asks the rating question. It goes with the flower room.
#pragma once

#include "engine/core/instance.h"

class o_rate_checker : public engine::Instance {
public:
    ENGINE_KIND(o_rate_checker)
    // Counts the game on every tracker whose prompt is on, saves, and asks when the
    // count has reached 3 (a question already pending is asked again, with a new id).
    void onCreate() override;
};
