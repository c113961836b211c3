/*
 * Advances the game count of each enabled rate tracker and puts the rating question once the count
 * is high enough; o_rate_init matches the answer through dialog_started and msg.
 */
#include "services/o_rate_checker.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/o_rate_init.h"
#include "services/save_file.h"

namespace {
constexpr int kAskFromGame = 3;
}

void o_rate_checker::onCreate() {
    visible = false;
    engine::World& w = world();
    w.each<o_rate_init>([&w](o_rate_init& tracker) {
        if (tracker.rate_enabled != 1) return;
        ++tracker.rate_count;
        save_data(w);
        // Tested after the save, so the game is counted whether or not the question gets answered.
        if (tracker.rate_count >= kAskFromGame) {
            tracker.dialog_started = 1;
            tracker.msg = w.platform().dialogs().ask(kRateQuestion);
        }
    });
}
