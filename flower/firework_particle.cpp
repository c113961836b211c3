/*
 * Gives a particle its spin, throw and fall. Creation clears the velocity, so launch() has to come
 * after it; from then on each step moves the particle until it drops past the floor and destroys
 * itself.
 */
#include "flower/firework_particle.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "shell/depths.h"

firework_particle::firework_particle() { depth = depths::kFirework; }

void firework_particle::onCreate() {
    engine::Random& random = world().random();
    const double sign = random.choose({-1.0, 1.0});
    const double spin = random.real(-5, 5);
    rot_inc = sign * spin;
    vx = 0;
    vy = 0;
}

void firework_particle::onStep() {
    image_angle += rot_inc;
    x += vx;
    y += vy;
    // Gravity acts after the move, so the first step uses the thrown velocity unchanged: a vy of
    // -10 lifts by 10, then by 9.
    vy += 1;
    vx *= 0.98;
    if (y > kFloor) destroy();
}

void firework_particle::launch() {
    engine::Random& random = world().random();
    const double direction = static_cast<double>(random.whole(360));
    const double speed = 10.0 + static_cast<double>(random.whole(10));
    const double radians = direction * std::numbers::pi / 180.0;
    vx = speed * std::cos(radians);
    // y grows downwards, hence the minus: a direction of 90 degrees flies up.
    vy = -speed * std::sin(radians);
    const auto green = static_cast<std::uint8_t>(random.whole(255));
    const auto blue = static_cast<std::uint8_t>(random.whole(255));
    image_blend = {255, green, blue};
}

void firework_particle::describe(engine::FieldSink& out) const {
    out.number("vx", vx);
    out.number("vy", vy);
    out.number("rot_inc", rot_inc);
}
