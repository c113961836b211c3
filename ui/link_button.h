// LinkButton: what the four link buttons share. Each pops in as a common button and
// stands 100 units above the bottom edge of what is visible, at an x it takes from the
// visible bounds: the store and social links side by side around the middle of the name
// screen, the back button in the flower room's bottom-right corner. When the window
// changes size they follow the visible area. Each kind acts in its own Released.
#pragma once

#include "shell/globals.h"
#include "ui/Kelu_common_button.h"

inline constexpr double kLinkAbove = 100;    // from the bottom edge of the visible area
inline constexpr double kLinkSpacing = 150;  // between the centres of neighbouring links
inline constexpr double kCornerInset = 90;   // the back button's centre from the right edge

class LinkButton : public Kelu_common_button {
public:
    LinkButton();
    // Pops in as a common button, then takes its place.
    void onCreate() override;
    // The window changed size: its place follows the visible area.
    void onWindowResized() override { place(); }
    // Sets x from the current visible bounds and y = bDownY - 100.
    void place();

protected:
    // The button's x for the visible bounds in `g`.
    virtual double placeX(const Globals& g) const = 0;
};
