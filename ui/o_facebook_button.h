// o_facebook_button: the link to the maker's social page (the global facebook_page).
// It stands on the name and colour screen, in the middle of the bottom row of link
// buttons, 100 units above the bottom edge of what is visible.
// A link button (link_button.h): it pops in, clicks and springs back like every button.
#pragma once

#include "ui/link_button.h"

class o_facebook_button : public LinkButton {
public:
    ENGINE_KIND(o_facebook_button)
    const char* defaultSprite() const override { return "s_facebook_button"; }

    // Writes the save file, then opens facebook_page.
    void onReleased() override;

protected:
    double placeX(const Globals& g) const override;
};
