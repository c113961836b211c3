// o_lodyga: the stem. The controller grows it for 1 second; its growth's end (User 0)
// unlocks it and creates the flower head at its tip with a random type and petal
// count. From then on it carries the head on a damped spring: the tip rests at
// (vecX, vecY) from the base, a held pointer anywhere pulls the tip towards it, and the
// image stretches so its tip stays under the head.
#pragma once

#include "engine/core/instance.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"

class o_flower;

class o_lodyga : public engine::Instance {
public:
    ENGINE_KIND(o_lodyga)
    o_lodyga();

    // Rest and current tip vectors (-98, -1018), no motion, locked.
    void onCreate() override;
    // The spring, while unlocked: constant pull 10 back to rest, damping, snap within 3.
    void onStep() override;
    // While unlocked: a pull of 10 from the tip towards the pointer.
    void onGlobalHeld() override;
    // User 0 (growth done, once): unlocks and creates the flower head with its rings.
    void onUser(int index) override;
    void describe(engine::FieldSink& out) const override;
    const char* defaultSprite() const override { return "s_lodyga"; }

    static constexpr double kRestX = -98, kRestY = -1018;
    static constexpr double kPull = 10;  // both the spring's and the pointer's
    static constexpr double kAccelKeep = 0.1;
    static constexpr double kVelocityKeep = 0.7;
    static constexpr double kSnap = 3;

    double vecX = kRestX, vecY = kRestY;
    double cvecX = kRestX, cvecY = kRestY;
    double nvx = 0, nvy = 0;
    double avx = 0, avy = 0;
    engine::Ref<o_flower> myFlower;
    int unlocked = 0;
};

// The petal count of a flower of type `myNum` (0, 1, 2): the type's base plus a random
// whole number 0..5, and an even count becomes odd with chance 0.7. An unknown type
// gives 0.
int choose_petal_count(engine::Random& random, int myNum);
