/*
 * Stands one link spacing right of the visible centre, so edges 0 and 720 give 510. A release
 * resets the rate trackers first, so save_data runs with them already changed.
 */
#include "ui/o_rate_button.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/o_rate_init.h"
#include "services/save_file.h"
#include "shell/globals.h"

double o_rate_button::placeX(const Globals& g) const {
    return (g.bLeftX + g.bRightX) / 2 + kLinkSpacing;
}

void o_rate_button::onReleased() {
    engine::World& w = world();
    w.each<o_rate_init>([](o_rate_init& tracker) {
        tracker.rate_enabled = 0;
        tracker.rate_count = 0;
    });
    save_data(w);
    w.platform().openUrl(globals(w).rate_page);
}
