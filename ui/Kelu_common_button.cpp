/*
 * Animates scale and angle through tweens and uses clicked to remember which button was pressed. A
 * press clears the mark on every common button before setting its own, so at most one stays
 * marked. The release handler walks all buttons instead of just its own, so whichever instance
 * runs it first springs the marked one and later calls find no mark.
 */
#include "ui/Kelu_common_button.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "shell/globals.h"

using engine::Ease;
using engine::Prop;

namespace {
// A click is a courtesy sound: any other sound may take its channel.
constexpr int kClickPriority = 0;
}  // namespace

void Kelu_common_button::onCreate() {
    clicked = 0;
    image_blend = engine::Colour::white();
    image_xscale = image_yscale = 0;
    const double extra = world().random().real(0, 0.3);
    // The handle is kept so that onDestroy can cancel this tween. An extra of 0.15 gives a pop-in
    // of 0.35 s.
    tween = world().tweens().start(*this, {{Prop::Scale, 1}}, 0.2 + extra, Ease::Entrance);
}

void Kelu_common_button::onPressed() {
    world().each<Kelu_common_button>([](Kelu_common_button& button) { button.clicked = 0; });
    if (globals(world()).sound == 1)
        world().platform().audio().play("snd_click", kClickPriority, false);
    clicked = 1;
    world().tweens().start(*this, {{Prop::Scale, 1.2}}, 0.2, Ease::Entrance);
}

void Kelu_common_button::onGlobalReleased() {
    engine::World& w = world();
    w.each<Kelu_common_button>([&w](Kelu_common_button& button) {
        if (button.clicked == 1)
            w.tweens().start(button, {{Prop::Scale, 1}, {Prop::Angle, 0}}, 0.2, Ease::Release);
    });
    // Must follow the spring pass, which picks its buttons by this mark.
    w.each<Kelu_common_button>([](Kelu_common_button& button) { button.clicked = 0; });
}

void Kelu_common_button::onDestroy() {
    if (world().tweens().exists(tween)) world().tweens().cancel(tween);
}

void Kelu_common_button::describe(engine::FieldSink& out) const {
    out.number("clicked", clicked);
    out.number("tween", static_cast<double>(tween.id));
}
