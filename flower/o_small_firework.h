// o_small_firework: a firework shell. It flies on a fuse (alarm 0, 10 to 30 frames)
// and then bursts into fifty sparks; one that falls below y 1500 first makes none.
#pragma once

#include "flower/firework_particle.h"

class o_small_firework : public firework_particle {
public:
    ENGINE_KIND(o_small_firework)

    // Spin as every particle, then lights the fuse.
    void onCreate() override;
    // The fuse: fifty sparks thrown from here, then the shell goes.
    void onAlarm(int index) override;
    const char* defaultSprite() const override { return "s_small_firework"; }

    static constexpr int kSparks = 50;
};
