// o_publisher_button: the link to the publisher's apps in the store (the global
// pub_location). It stands on the name and colour screen, left in the bottom row of
// link buttons, 100 units above the bottom edge of what is visible.
// Built on the common button: it pops in, clicks and springs back like every button.
#pragma once

#include "ui/Kelu_common_button.h"

class o_publisher_button : public Kelu_common_button {
public:
    ENGINE_KIND(o_publisher_button)
    o_publisher_button();
    const char* defaultSprite() const override { return "s_publisher_button"; }

    // Pops in as a common button, then takes its place.
    void onCreate() override;
    // Writes the save file, then opens pub_location.
    void onReleased() override;
    // The window changed size: its place follows the visible area.
    void onWindowResized() override { place(); }
    // Sets x and y from the current visible bounds (y = bDownY - 100).
    void place();
};
