#include "services/o_rate_init.h"

#include "engine/core/fields.h"
#include "shell/depths.h"

o_rate_init::o_rate_init() { depth = depths::kRateInit; }

void o_rate_init::onCreate() {
    persistent = true;
    visible = false;
}

void o_rate_init::describe(engine::FieldSink& out) const {
    out.number("rate_enabled", rate_enabled);
    out.number("rate_count", rate_count);
}
