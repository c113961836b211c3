// o_tutorial: the plucking hint. A picture beside the flower that slides to the right
// again and again (offset 5, 10 .. 195, 0 in a 40-frame cycle); hidden for its first
// 30 frames. The flower places it; the controller removes it once a petal has gone.
#pragma once

#include "engine/core/instance.h"

class o_tutorial : public engine::Instance {
public:
    ENGINE_KIND(o_tutorial)
    o_tutorial();

    // Offset 0, hidden, shown by alarm 0 in 30 frames.
    void onCreate() override;
    // Alarm 0: the hint becomes visible.
    void onAlarm(int index) override;
    // The slide runs from creation, also while hidden.
    void onStep() override;
    // Its frame at (x + xpos, y), always in its own colours (white blend).
    void onDraw(engine::Canvas& canvas) override;
    void describe(engine::FieldSink& out) const override;
    const char* defaultSprite() const override { return "s_tutorial"; }

    static constexpr int kShowDelay = 30;
    static constexpr double kSlideStep = 5;
    static constexpr double kSlideEnd = 200;

    double xpos = 0;  // slide offset to the right of the hint's position, 0..195
};
