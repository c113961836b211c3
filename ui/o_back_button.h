// o_back_button: back to the name and colour screen from the flower room. It stands in
// the bottom-right corner of what is visible, where a player who has finished a flower
// looks for a way on; Escape does the same while it is shown.
// A link button (link_button.h): it pops in, clicks and springs back like every button.
#pragma once

#include "ui/link_button.h"

class o_back_button : public LinkButton {
public:
    ENGINE_KIND(o_back_button)
    const char* defaultSprite() const override { return "s_back_button"; }

    // Writes the save file, stops every sound and goes to name_color.
    void onReleased() override;
    // Escape acts as a release over the button.
    void onKey(engine::Key key) override;

protected:
    double placeX(const Globals& g) const override;
};
