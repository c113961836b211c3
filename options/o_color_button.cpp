/*
 * Turns a release into the screen's one colour choice. The global col_selected works as a latch:
 * the first release sets it, and later ones return early. o_options_controler reads it to start
 * the fly-out, whose end arrives in onUser.
 */
#include "options/o_color_button.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "shell/depths.h"
#include "shell/globals.h"

o_color_button::o_color_button() { depth = depths::kColorButton; }

void o_color_button::onCreate() {
    Kelu_common_button::onCreate();
    selected = 0;
}

void o_color_button::onReleased() {
    Kelu_common_button::onReleased();
    Globals& g = globals(world());
    if (g.col_selected != 0) return;
    world().each<o_color_button>([](o_color_button& swatch) { swatch.selected = 0; });
    selected = 1;
    g.col_selected = 1;
    g.petal_color = image_blend;
}

void o_color_button::onUser(int index) {
    if (index == 0) destroy();
}

void o_color_button::onDraw(engine::Canvas& canvas) {
    // The base kind's drawing is the swatch itself, in its blend colour.
    Kelu_common_button::onDraw(canvas);
    // The frame number wraps to the frame sprite's own count, so number 5 of a 4 frame sprite
    // draws frame 1.
    if (selected != 1) return;
    if (const engine::Sprite* frame = world().sprites().find("s_color_frame"))
        if (frame->frameCount() > 0)
            canvas.drawSprite(*frame, frameIndex() % frame->frameCount(), x, y, image_xscale,
                              image_yscale, image_angle, engine::Colour::white(), image_alpha);
}

void o_color_button::describe(engine::FieldSink& out) const {
    Kelu_common_button::describe(out);
    out.number("selected", selected);
}
