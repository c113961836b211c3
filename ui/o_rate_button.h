// o_rate_button: the app's page in the store (the global rate_page). Pressing it also
// switches the rating question off for the rest of the run. It stands on the name and
// colour screen, right in the bottom row of link buttons, 100 units above the bottom
// edge of what is visible.
// Built on the common button: it pops in, clicks and springs back like every button.
#pragma once

#include "ui/Kelu_common_button.h"

class o_rate_button : public Kelu_common_button {
public:
    ENGINE_KIND(o_rate_button)
    o_rate_button();
    const char* defaultSprite() const override { return "s_rate_button"; }

    // Pops in as a common button, then takes its place.
    void onCreate() override;
    // Switches the prompt off and clears the count on every rate tracker, writes the
    // save file, then opens rate_page.
    void onReleased() override;
    // The window changed size: its place follows the visible area.
    void onWindowResized() override { place(); }
    // Sets x and y from the current visible bounds (y = bDownY - 100).
    void place();
};
