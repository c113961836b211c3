/*
 * Runs the common pop-in, then takes x from the subclass's placeX; a bDownY of 1280 puts y at
 * 1180.
 */
#include "ui/link_button.h"

#include "engine/core/world.h"
#include "shell/depths.h"

LinkButton::LinkButton() { depth = depths::kLinkButton; }

void LinkButton::onCreate() {
    Kelu_common_button::onCreate();
    place();
}

void LinkButton::place() {
    const Globals& g = globals(world());
    x = placeX(g);
    y = g.bDownY - kLinkAbove;
}
