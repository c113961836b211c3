// o_back_button: back to the name and colour screen from the flower room. It stands in
// the bottom-right corner of what is visible, where a player who has finished a flower
// looks for a way on; Escape does the same while it is shown.
// Built on the common button: it pops in, clicks and springs back like every button.
#pragma once

#include "ui/Kelu_common_button.h"

class o_back_button : public Kelu_common_button {
public:
    ENGINE_KIND(o_back_button)
    o_back_button();
    const char* defaultSprite() const override { return "s_back_button"; }

    // Pops in as a common button, then takes its place.
    void onCreate() override;
    // Writes the save file, stops every sound and goes to name_color.
    void onReleased() override;
    // Escape acts as a release over the button.
    void onKey(engine::Key key) override;
    // The window changed size: its place follows the visible area.
    void onWindowResized() override { place(); }
    // Sets x and y from the current visible bounds (y = bDownY - 100).
    void place();
};
