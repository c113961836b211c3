/*
 * Keeps the rating state across rooms and settles the rating dialog, which o_rate_checker opens by
 * setting dialog_started and msg on this object.
 */
#include "services/o_rate_init.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/save_file.h"
#include "shell/depths.h"
#include "shell/globals.h"

o_rate_init::o_rate_init() { depth = depths::kRateInit; }

void o_rate_init::onCreate() {
    persistent = true;
    visible = false;
}

void o_rate_init::onDialogResult(const engine::AsyncResult& result) {
    if (dialog_started == 0) return;
    dialog_started = 0;
    if (result.id != msg) return;
    engine::World& w = world();
    if (result.status == 1) {
        rate_enabled = 0;
        rate_count = 0;
        // Saved before the page opens, so the switched-off prompt is written before the player
        // leaves the game.
        save_data(w);
        w.platform().openUrl(globals(w).rate_page);
    } else {
        // Any status but 1 lands here; rate_enabled stays 1, so the question returns after three
        // more counted games.
        rate_count = 0;
        save_data(w);
    }
}

void o_rate_init::describe(engine::FieldSink& out) const {
    out.number("rate_enabled", rate_enabled);
    out.number("rate_count", rate_count);
    out.number("dialog_started", dialog_started);
    out.number("msg", static_cast<double>(msg));
}
