/*
 * Throws all its shells at once while being created, so its position must be right from the start;
 * it then only waits, invisible, to be removed.
 */
#include "flower/o_firework.h"

#include "engine/core/world.h"
#include "flower/o_small_firework.h"
#include "shell/depths.h"

o_firework::o_firework() {
    depth = depths::kFirework;
    visible = false;
}

void o_firework::onCreate() {
    for (int i = 0; i < kShells; ++i) {
        o_small_firework* shell = world().create<o_small_firework>(x, y);
        shell->launch();
    }
}

void o_firework::onStep() { destroy(); }
