#include "ui/o_back_button.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/save_file.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "ui/link_buttons.h"

o_back_button::o_back_button() { depth = depths::kLinkButton; }

void o_back_button::onCreate() {
    Kelu_common_button::onCreate();
    place();
}

void o_back_button::place() {
    const Globals& g = globals(world());
    x = g.bRightX - kCornerInset;
    y = g.bDownY - kLinkAbove;
}

void o_back_button::onReleased() {
    engine::World& w = world();
    save_data(w);
    w.platform().audio().stopAll();
    w.gotoRoom("name_color");
}

void o_back_button::onKey(engine::Key key) {
    if (key == engine::Key::Escape) onReleased();
}
