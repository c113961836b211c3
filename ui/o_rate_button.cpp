#include "ui/o_rate_button.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/o_rate_init.h"
#include "services/save_file.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "ui/link_buttons.h"

o_rate_button::o_rate_button() { depth = depths::kLinkButton; }

void o_rate_button::onCreate() {
    Kelu_common_button::onCreate();
    place();
}

void o_rate_button::place() {
    const Globals& g = globals(world());
    x = (g.bLeftX + g.bRightX) / 2 + kLinkSpacing;
    y = g.bDownY - kLinkAbove;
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
