// o_firework: a firework burst. Its creation throws ten shells from its position; it
// shows nothing and leaves in its first step, since nothing refers to it again.
#pragma once

#include "engine/core/instance.h"

class o_firework : public engine::Instance {
public:
    ENGINE_KIND(o_firework)
    o_firework();

    // Ten shells, each thrown in a random direction with a random red-based blend.
    void onCreate() override;
    // Its work is done: the burst goes.
    void onStep() override;

    static constexpr int kShells = 10;
};
