/*
 * Advances a slide offset in onStep and draws the hint shifted by it, once alarm 0 has made it
 * visible.
 */
#include "flower/o_tutorial.h"

#include "engine/core/fields.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "shell/depths.h"

o_tutorial::o_tutorial() { depth = depths::kTutorial; }

void o_tutorial::onCreate() {
    xpos = 0;
    alarm[0] = kShowDelay;
    visible = false;
    depth = depths::kTutorial;
}

void o_tutorial::onAlarm(int index) {
    if (index == 0) visible = true;
}

void o_tutorial::onStep() {
    xpos += kSlideStep;
    // 195 + 5 reaches 200 and wraps in the same step, so an offset of 200 is never drawn.
    if (xpos >= kSlideEnd) xpos = 0;
}

void o_tutorial::onDraw(engine::Canvas& canvas) {
    if (!visible || !sprite || sprite->frameCount() == 0) return;
    canvas.drawSprite(*sprite, frameIndex(), x + xpos, y, image_xscale, image_yscale, image_angle,
                      engine::Colour::white(), image_alpha);
}

void o_tutorial::describe(engine::FieldSink& out) const { out.number("xpos", xpos); }
