#include "options/o_text_field.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "options/o_k_button.h"
#include "options/o_keyboard.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "shell/text_fit.h"

o_text_field::o_text_field() { depth = depths::kTextField; }

void o_text_field::onCreate() {
    Kelu_common_button::onCreate();
    myTXT = kNamePlaceholder;
}

void o_text_field::onReleased() {
    if (globals(world()).txt_dismised != 0) return;
    world().destroyAll<o_keyboard>();
    world().destroyAll<o_k_button>();
    o_keyboard* keyboard = world().create<o_keyboard>(x, y);
    keyboard->kparent = this;
    myTXT.clear();
}

void o_text_field::onDraw(engine::Canvas& canvas) {
    drawSelf(canvas);
    canvas.setFont("font1");
    canvas.setColour(engine::Colour::black());
    canvas.setAlpha(1);
    canvas.setHAlign(engine::HAlign::Left);
    const double scale = text_fit_scale(world(), canvas, myTXT, 400);
    const engine::TextSize size = canvas.measureText(myTXT);
    canvas.setTextScale(scale);
    canvas.drawText(400 - size.w * scale / 2, y - size.h * scale / 2, myTXT);
    canvas.setTextScale(1);
}

void o_text_field::onDestroy() {
    Kelu_common_button::onDestroy();
    globals(world()).love_name = myTXT;
}

void o_text_field::describe(engine::FieldSink& out) const {
    Kelu_common_button::describe(out);
    out.text("myTXT", myTXT);
}
