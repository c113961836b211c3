// firework_particle: what a shell (o_small_firework) and a spark (o_mini_firework)
// share. Not a kind of its own: both kinds fly the same way, with gravity and
// horizontal damping, and leave once they fall below y 1500.
#pragma once

#include "engine/core/instance.h"

class firework_particle : public engine::Instance {
public:
    // Lowest y a particle may reach; below it the particle is destroyed.
    static constexpr double kFloor = 1500;

    // rot_inc = a random sign x a random real from -5 to 5; no velocity yet.
    void onCreate() override;
    // Spin, move, gravity (+1 on vy), damping (vx x 0.98); gone below kFloor.
    void onStep() override;
    void describe(engine::FieldSink& out) const override;

    // Throws the particle as a burst does: a random direction 0..360 and speed 10..20,
    // and a blend of red 255 with random green and blue.
    void launch();

    double vx = 0, vy = 0;  // units per frame
    double rot_inc = 0;     // degrees per frame

protected:
    firework_particle();
};
