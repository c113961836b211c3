// o_publisher_button: the link to the publisher's apps in the store (the global
// pub_location). It stands on the name and colour screen, left in the bottom row of
// link buttons, 100 units above the bottom edge of what is visible.
// A link button (link_button.h): it pops in, clicks and springs back like every button.
#pragma once

#include "ui/link_button.h"

class o_publisher_button : public LinkButton {
public:
    ENGINE_KIND(o_publisher_button)
    const char* defaultSprite() const override { return "s_publisher_button"; }

    // Writes the save file, then opens pub_location.
    void onReleased() override;

protected:
    double placeX(const Globals& g) const override;
};
