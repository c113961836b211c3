// o_mini_firework: a spark of a burst, or, grey and with the image s_firework, a
// raindrop. It has no fuse: it falls until it passes y 1500.
#pragma once

#include "flower/firework_particle.h"

class o_mini_firework : public firework_particle {
public:
    ENGINE_KIND(o_mini_firework)
    const char* defaultSprite() const override { return "s_mini_firework"; }
};
