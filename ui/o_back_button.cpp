/*
 * Leaves the flower room on a release or Escape, saving before it stops the sounds and requests
 * the room change.
 */
#include "ui/o_back_button.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/save_file.h"
#include "shell/globals.h"

double o_back_button::placeX(const Globals& g) const { return g.bRightX - kCornerInset; }

void o_back_button::onReleased() {
    engine::World& w = world();
    save_data(w);
    w.platform().audio().stopAll();
    w.gotoRoom("name_color");
}

void o_back_button::onKey(engine::Key key) {
    // Goes through onReleased, so the key also saves first.
    if (key == engine::Key::Escape) onReleased();
}
