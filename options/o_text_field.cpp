/*
 * Holds the typed name and decides when it may be edited. A tap swaps in a new keyboard that
 * writes straight into myTXT, and onDestroy passes on whatever stands there, the placeholder
 * included. The flag txt_dismised, set by o_options_controler, ends editing.
 */
#include "options/o_text_field.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "options/o_k_button.h"
#include "options/o_keyboard.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "shell/room_size.h"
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
    // Linked after creation, since o_keyboard::onCreate resets kparent.
    keyboard->kparent = this;
    // An empty text also keeps o_options_controler from moving on.
    myTXT.clear();
}

void o_text_field::onDraw(engine::Canvas& canvas) {
    drawSelf(canvas);
    canvas.setFont("font1");
    canvas.setColour(engine::Colour::black());
    canvas.setAlpha(1);
    canvas.setHAlign(engine::HAlign::Left);
    // Inside the field as it stands at rest, so the text does not follow its pop-in.
    const double inside = sprite ? sprite->width() - 2 * kTextMargin : kRoomWidth;
    const engine::FittedText& fitted = fit_.fit(world(), canvas, myTXT, 400, inside);
    const engine::TextSize size = canvas.measureText(fitted.text);
    canvas.setTextScale(fitted.scale);
    // The size is measured before the scale is set, so both offsets are scaled here: a text 500
    // wide at 0.8 draws 400 wide, starting at x 200.
    canvas.drawText(400 - size.w * fitted.scale / 2, y - size.h * fitted.scale / 2, fitted.text);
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
