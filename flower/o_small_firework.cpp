/*
 * Lights a random fuse and, when it runs out, replaces the shell with its sparks.
 */
#include "flower/o_small_firework.h"

#include "engine/core/world.h"
#include "flower/o_mini_firework.h"

void o_small_firework::onCreate() {
    // whole(20) can return 20, so 30 is the longest fuse.
    const int fuse = 10 + static_cast<int>(world().random().whole(20));
    alarm[0] = fuse;
    firework_particle::onCreate();
}

void o_small_firework::onAlarm(int index) {
    if (index != 0) return;
    for (int i = 0; i < kSparks; ++i) {
        o_mini_firework* spark = world().create<o_mini_firework>(x, y);
        spark->launch();
    }
    destroy();
}
