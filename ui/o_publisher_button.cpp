/*
 * Stands one link spacing left of the visible centre, so edges 0 and 720 give 210, and saves
 * before opening the store.
 */
#include "ui/o_publisher_button.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/save_file.h"
#include "shell/globals.h"

double o_publisher_button::placeX(const Globals& g) const {
    return (g.bLeftX + g.bRightX) / 2 - kLinkSpacing;
}

void o_publisher_button::onReleased() {
    engine::World& w = world();
    save_data(w);
    w.platform().openUrl(globals(w).pub_location);
}
