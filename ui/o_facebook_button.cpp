/*
 * Centres itself between the visible side edges, so 0 and 720 give 360, and saves before the page
 * is opened.
 */
#include "ui/o_facebook_button.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/save_file.h"
#include "shell/globals.h"

double o_facebook_button::placeX(const Globals& g) const { return (g.bLeftX + g.bRightX) / 2; }

void o_facebook_button::onReleased() {
    engine::World& w = world();
    save_data(w);
    w.platform().openUrl(globals(w).facebook_page);
}
