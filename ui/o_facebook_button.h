// o_facebook_button: the link to the maker's social page (the global facebook_page).
// It stands on the name and colour screen, in the middle of the bottom row of link
// buttons, 100 units above the bottom edge of what is visible.
// Built on the common button: it pops in, clicks and springs back like every button.
#pragma once

#include "ui/Kelu_common_button.h"

class o_facebook_button : public Kelu_common_button {
public:
    ENGINE_KIND(o_facebook_button)
    o_facebook_button();
    const char* defaultSprite() const override { return "s_facebook_button"; }

    // Pops in as a common button, then takes its place.
    void onCreate() override;
    // Writes the save file, then opens facebook_page.
    void onReleased() override;
    // The window changed size: its place follows the visible area.
    void onWindowResized() override { place(); }
    // Sets x and y from the current visible bounds (y = bDownY - 100).
    void place();
};
