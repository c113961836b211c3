#include "ui/o_facebook_button.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/save_file.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "ui/link_buttons.h"

o_facebook_button::o_facebook_button() { depth = depths::kLinkButton; }

void o_facebook_button::onCreate() {
    Kelu_common_button::onCreate();
    place();
}

void o_facebook_button::place() {
    const Globals& g = globals(world());
    x = (g.bLeftX + g.bRightX) / 2;
    y = g.bDownY - kLinkAbove;
}

void o_facebook_button::onReleased() {
    engine::World& w = world();
    save_data(w);
    w.platform().openUrl(globals(w).facebook_page);
}
