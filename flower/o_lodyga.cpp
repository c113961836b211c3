/*
 * Moves the stem's tip under two pulls and gives the flower on it a type and petal count. Nothing
 * moves until User 0 sets unlocked and creates the head. Spring and pointer both add to avx and
 * avy; onStep turns these into speed and position, then places image and head.
 */
#include "flower/o_lodyga.h"

#include <cmath>
#include <numbers>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "flower/o_flower.h"
#include "shell/depths.h"

namespace {
constexpr int kBaseCount[] = {17, 23, 65};
constexpr double kOddChance = 0.7;
}  // namespace

int choose_petal_count(engine::Random& random, int myNum) {
    if (myNum < 0 || myNum > 2) return 0;
    int count = kBaseCount[myNum] + static_cast<int>(random.whole(5));
    // whole(5) can return 5, so type 0 starts from 17 to 22. A 20 becomes 21 on a draw below 0.7,
    // else stays 20; odd counts use no second draw.
    if (count % 2 == 0) {
        const double chance = random.real(0, 1);
        if (chance < kOddChance) ++count;
    }
    return count;
}

o_lodyga::o_lodyga() { depth = depths::kStem; }

void o_lodyga::onCreate() {
    vecX = kRestX, vecY = kRestY;
    cvecX = vecX, cvecY = vecY;
    nvx = nvy = 0;
    avx = avy = 0;
    myFlower.reset();
    unlocked = 0;
}

void o_lodyga::onStep() {
    if (unlocked != 1) return;
    double gx = vecX - cvecX, gy = vecY - cvecY;
    double d = std::hypot(gx, gy);
    // At rest the gap is zero; dividing by 1 keeps the pull zero instead of NaN.
    if (d == 0) d = 1;
    gx = gx / d * kPull;
    gy = gy / d * kPull;
    // From standstill, a pull of 10 along one axis gives speed 10, damped to 7: the tip moves 7
    // units and 1 of the acceleration carries over.
    avx += gx, avy += gy;
    nvx += avx, nvy += avy;
    avx *= kAccelKeep, avy *= kAccelKeep;
    nvx *= kVelocityKeep, nvy *= kVelocityKeep;
    cvecX += nvx, cvecY += nvy;
    // Tests position only, on both axes, whatever the speed.
    if (std::abs(vecX - cvecX) < kSnap && std::abs(vecY - cvecY) < kSnap) {
        cvecX = vecX, cvecY = vecY;
        nvx = nvy = 0;
        avx = avy = 0;
    }
    image_xscale = cvecX / vecX;
    image_yscale = cvecY / vecY;
    if (o_flower* head = myFlower.get()) {
        head->x = x + cvecX;
        head->y = y + cvecY;
    }
}

void o_lodyga::onGlobalHeld() {
    if (unlocked != 1) return;
    const engine::FrameInput& input = world().input();
    const double tipX = x + cvecX, tipY = y + cvecY;
    // Degrees counter-clockwise with y growing downwards, as every direction in the game.
    const double direction = std::atan2(-(input.y - tipY), input.x - tipX);
    avx += kPull * std::cos(direction);
    avy -= kPull * std::sin(direction);
}

void o_lodyga::onUser(int index) {
    if (index != 0 || unlocked == 1) return;
    engine::World& w = world();
    unlocked = 1;
    o_flower* head = w.create<o_flower>(x + vecX, y + vecY, depths::kFlower);
    // Type and count must be set before User 0 builds the rings from them.
    head->myNum = static_cast<int>(w.random().whole(2));
    head->numPetals = choose_petal_count(w.random(), head->myNum);
    head->onUser(0);
    myFlower = head;
}

void o_lodyga::describe(engine::FieldSink& out) const {
    out.number("vecX", vecX);
    out.number("vecY", vecY);
    out.number("cvecX", cvecX);
    out.number("cvecY", cvecY);
    out.number("nvx", nvx);
    out.number("nvy", nvy);
    out.number("avx", avx);
    out.number("avy", avy);
    out.ref("myFlower", myFlower.id());
    out.number("unlocked", unlocked);
}
