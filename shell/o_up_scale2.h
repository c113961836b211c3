// o_up_scale2: the screen fitter. Five frames after its creation it fits the logical
// room to the window or display without distortion or cropping, gives every later room
// the fitted view, publishes the visible area in the bounds globals and moves on.
#pragma once

#include "engine/core/instance.h"

class o_up_scale2 : public engine::Instance {
public:
    ENGINE_KIND(o_up_scale2)
    void onCreate() override;
    void onAlarm(int index) override;

private:
    void fit();
};
