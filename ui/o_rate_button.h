// o_rate_button: the app's page in the store (the global rate_page). Pressing it also
// switches the rating question off for the rest of the run. It stands on the name and
// colour screen, right in the bottom row of link buttons, 100 units above the bottom
// edge of what is visible.
// A link button (link_button.h): it pops in, clicks and springs back like every button.
#pragma once

#include "ui/link_button.h"

class o_rate_button : public LinkButton {
public:
    ENGINE_KIND(o_rate_button)
    const char* defaultSprite() const override { return "s_rate_button"; }

    // Switches the prompt off and clears the count on every rate tracker, writes the
    // save file, then opens rate_page.
    void onReleased() override;

protected:
    double placeX(const Globals& g) const override;
};
