#include "services/o_rate_checker.h"

#include "engine/core/world.h"
#include "services/o_rate_init.h"

void o_rate_checker::onCreate() {
    visible = false;
    world().each<o_rate_init>([](o_rate_init& tracker) { ++tracker.rate_count; });
}
