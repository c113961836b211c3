// Kelu_common_button: the feel every button of the game shares. It pops in from
// nothing when created, clicks and grows while pressed, and springs back upright when
// the finger is lifted anywhere. It has no action of its own: kinds built on it act in
// their Released handler, which runs only when the finger is lifted over them.
//
// Kinds built on it: the link buttons, the name field (o_text_field) and the colour
// swatches (o_color_button). The field and the swatches are tapped like buttons, so
// they take the same pop-in, click and spring; the keyboard's keys are not built on it
// (they highlight instead of growing, and do not click).
#pragma once

#include "engine/core/instance.h"
#include "engine/core/tween.h"

class Kelu_common_button : public engine::Instance {
public:
    ENGINE_KIND(Kelu_common_button)

    // Starts at scale 0 with a white blend and pops in to scale 1 in 0.2 s plus a
    // random part below 0.3 s, so buttons created together do not move in step.
    void onCreate() override;
    // Makes this the one clicked button, clicks (when sound is on) and grows to 1.2.
    void onPressed() override;
    // Springs every clicked button back to scale 1 and angle 0, then clears every mark.
    void onGlobalReleased() override;
    // Cancels the pop-in if it still runs; press and release animations are left alone.
    void onDestroy() override;
    void describe(engine::FieldSink& out) const override;

    int clicked = 0;            // 1 while this is the button being pressed
    engine::TweenHandle tween;  // the pop-in
};
