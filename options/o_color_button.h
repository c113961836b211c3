// o_color_button: one of the 36 swatches of the colour picker. Its
// blend colour is the colour it offers; the first swatch released becomes the pick
// (petal_color) and wears the frame. Built on the common button, so it pops in and
// clicks like one.
#pragma once

#include "ui/Kelu_common_button.h"

class o_color_button : public Kelu_common_button {
public:
    ENGINE_KIND(o_color_button)
    o_color_button();
    const char* defaultSprite() const override { return "s_color_button"; }

    // Pops in like every common button, not selected.
    void onCreate() override;
    // The first pick of the screen: marks this swatch and stores its colour in
    // petal_color; later picks change nothing.
    void onReleased() override;
    // User 0 (the end of its fly-out): the swatch destroys itself.
    void onUser(int index) override;
    // The swatch in its colour, and the frame over it when it is the pick.
    void onDraw(engine::Canvas& canvas) override;
    void describe(engine::FieldSink& out) const override;

    int selected = 0;  // 1 on the picked swatch
};
