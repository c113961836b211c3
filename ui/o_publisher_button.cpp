#include "ui/o_publisher_button.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/save_file.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "ui/link_buttons.h"

o_publisher_button::o_publisher_button() { depth = depths::kLinkButton; }

void o_publisher_button::onCreate() {
    Kelu_common_button::onCreate();
    place();
}

void o_publisher_button::place() {
    const Globals& g = globals(world());
    x = (g.bLeftX + g.bRightX) / 2 - kLinkSpacing;
    y = g.bDownY - kLinkAbove;
}

void o_publisher_button::onReleased() {
    engine::World& w = world();
    save_data(w);
    w.platform().openUrl(globals(w).pub_location);
}
