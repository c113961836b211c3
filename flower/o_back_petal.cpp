/*
 * Scatters faint petals over a room from a fixed table and lets each drift to a stop. Creation
 * draws the random size, spin and drift; the steps then damp the motion and shrink the petal until
 * it rests.
 */
#include "flower/o_back_petal.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "shell/depths.h"

o_back_petal::o_back_petal() { depth = depths::kBackPetal; }

void o_back_petal::onCreate() {
    engine::Random& random = world().random();
    const double xgrow = random.real(0, 0.5);
    const double ygrow = random.real(0, 0.5);
    image_xscale = 1.5 + xgrow;
    image_yscale = 1.5 + ygrow;
    // Sign and size are drawn apart so that the spin is at least 0.5 either way and no petal
    // starts almost still.
    const double sign = random.choose({-1.0, 1.0});
    const double spin = random.real(0.5, 2);
    rotation_inc = sign * spin;
    slidex = random.real(-1, 1);
    slidey = random.real(-1, 1);
    image_speed = 0;
    image_alpha = 0.1;
}

void o_back_petal::onStep() {
    image_angle += rotation_inc;
    rotation_inc *= kDamping;
    x += slidex;
    y += slidey;
    slidex *= kDamping;
    slidey *= kDamping;
    // Both scales lose the same amount, so their difference stays: 1.5 and 2 end at 0.48 and 0.98
    // after 34 steps. The motion above still runs once more before the else branch zeroes it.
    if (image_xscale > kRestScale && image_yscale > kRestScale) {
        image_xscale -= kShrink;
        image_yscale -= kShrink;
    } else {
        slidex = slidey = 0;
        rotation_inc = 0;
    }
}

void o_back_petal::describe(engine::FieldSink& out) const {
    out.number("rotation_inc", rotation_inc);
    out.number("slidex", slidex);
    out.number("slidey", slidey);
}

namespace {
struct Placement {
    double x, y;
    int frame;
};
// Spread over the 800 x 1280 room, away from the text at the top and clear of the
// room's edges so the petals stay in view while they drift.
constexpr Placement kBackPetals[] = {
    {110, 180, 0}, {690, 240, 1}, {300, 420, 2},  {620, 560, 3},  {140, 700, 1},
    {480, 820, 0}, {700, 960, 2}, {220, 1040, 3}, {560, 1160, 1}, {90, 1220, 2},
};
}  // namespace

void place_back_petals(engine::World& world) {
    for (const Placement& p : kBackPetals) {
        o_back_petal* petal = world.create<o_back_petal>(p.x, p.y);
        // Set after creation, and kept because onCreate turned the animation off with image_speed
        // 0.
        petal->image_index = p.frame;
    }
}
