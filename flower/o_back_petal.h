// o_back_petal: a faint petal in the background of a room. It drifts, spins and
// shrinks for 34 to 50 frames after it comes into being (until its smaller scale is
// 0.5 or less), then rests where it is for good. Rooms place them by their design.
#pragma once

#include "engine/core/instance.h"

namespace engine {
class World;
}

class o_back_petal : public engine::Instance {
public:
    ENGINE_KIND(o_back_petal)
    o_back_petal();

    // Random scales 1.5..2 each, spin, drift; the frame stays; alpha 0.1.
    void onCreate() override;
    // Spin and drift, both slowly damped; shrink by 0.03 while both scales exceed 0.5.
    void onStep() override;
    void describe(engine::FieldSink& out) const override;
    const char* defaultSprite() const override { return "s_back_petal"; }

    static constexpr double kShrink = 0.03;
    static constexpr double kRestScale = 0.5;
    static constexpr double kDamping = 0.999;

    double rotation_inc = 0;        // degrees per frame
    double slidex = 0, slidey = 0;  // units per frame
};

// Places the drifting petals of the flower and name_color rooms: a handful spread over
// the room, behind everything, each with its own frame.
void place_back_petals(engine::World& world);
