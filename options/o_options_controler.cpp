/*
 * Sequences the screen by testing three global flags in every step. txt_dismised and col_dismised
 * make each fly-out start once, and the check after it waits for what the tweens leave behind: a
 * field at its end position, or objects that no longer exist. The reference col stays empty until
 * the field has flown out.
 */
#include "options/o_options_controler.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "options/o_color_button.h"
#include "options/o_keyboard.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "shell/set_background.h"

using engine::Ease;
using engine::OnEnd;
using engine::Prop;

namespace {
constexpr double kAbove = -500;  // where the field and the selector wait off screen
}  // namespace

o_options_controler::o_options_controler() { depth = depths::kOptionsController; }

void o_options_controler::onCreate() {
    engine::World& w = world();
    o_text_field* field = w.create<o_text_field>(400, kAbove);
    txt = field;
    w.tweens().start(*field, {{Prop::Y, 640}}, 1.0, Ease::Entrance);
    Globals& g = globals(w);
    // Left at 1 by an earlier visit, col_dismised would send the first step straight to the next
    // room.
    g.txt_dismised = 0;
    g.col_selected = 0;
    g.col_dismised = 0;
    // The room's first frame is drawn before any Draw runs: it needs its background now.
    set_background(w, "s_bg_name_color", engine::Colour::white());
}

void o_options_controler::onStep() {
    engine::World& w = world();
    Globals& g = globals(w);

    if (o_text_field* field = txt.get(); field && field->myTXT != "" &&
                                         field->myTXT != kNamePlaceholder &&
                                         !w.exists<o_keyboard>() && g.txt_dismised == 0) {
        w.tweens().start(*field, {{Prop::Y, kAbove}}, 0.8, Ease::Exit);
        // From here on o_text_field ignores taps, so no new keyboard opens during the fly-out.
        g.txt_dismised = 1;
    }

    // The field also starts at kAbove, so the flag is what tells the way out from the way in.
    // Destroying the field stores love_name and keeps a second selector from being made.
    if (o_text_field* field = txt.get(); g.txt_dismised == 1 && field && field->y == kAbove) {
        field->destroy();
        o_color_selector* selector = w.create<o_color_selector>(400, kAbove);
        col = selector;
        w.tweens().start(*selector, {{Prop::Y, 200}}, 1.0, Ease::Entrance);
    }

    if (g.col_selected == 1 && w.exists<o_color_selector>() && g.col_dismised == 0) {
        if (o_color_selector* selector = col.get())
            w.tweens().start(*selector, {{Prop::Y, kAbove}}, 0.8, Ease::Exit, OnEnd::User0);
        g.col_dismised = 1;
        w.each<o_color_button>([&w](o_color_button& swatch) {
            const double extra = w.random().real(0, 0.6);
            w.tweens().start(swatch, {{Prop::Y, kAbove}}, 0.6 + extra, Ease::Exit, OnEnd::User0);
        });
    }

    // The selector takes 0.8 and a swatch 0.6 to 1.2, so both kinds must be gone; the flag rules
    // out the time before they are created.
    if (g.col_dismised == 1 && !w.exists<o_color_selector>() && !w.exists<o_color_button>())
        w.gotoNextRoom();
}

void o_options_controler::onDraw(engine::Canvas&) {
    set_background(world(), "s_bg_name_color", engine::Colour::white());
}

void o_options_controler::describe(engine::FieldSink& out) const {
    out.ref("txt", txt.id());
    out.ref("col", col.id());
}
