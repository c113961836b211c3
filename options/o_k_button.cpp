/*
 * Gives the keys their shared press, magnify and lookup behaviour. The pressed flag goes with the
 * highlight and decides whether the enlarged copy is drawn. On release, the letter and space keys
 * call keyboard() and act only if it returns an owner.
 */
#include "options/o_k_button.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "options/o_keyboard.h"
#include "shell/depths.h"

namespace {
constexpr engine::Colour kHighlight = engine::Colour::hex(0x808080);
}  // namespace

o_k_button::o_k_button() { depth = depths::kKeyButton; }

void o_k_button::onCreate() {
    pressed = 0;
    parent.reset();
}

void o_k_button::onStep() {
    // onCreate leaves parent empty, so the creator must set it before the key's first step or the
    // key removes itself.
    if (!parent) destroy();
}

void o_k_button::onPressed() {
    world().each<o_k_button>([](o_k_button& key) {
        key.image_blend = engine::Colour::white();
        key.pressed = 0;
    });
    image_blend = kHighlight;
    pressed = 1;
}

void o_k_button::onGlobalReleased() {
    if (pressed != 1) return;
    pressed = 0;
    image_blend = engine::Colour::white();
}

void o_k_button::onDrawEnd(engine::Canvas& canvas) {
    if (pressed != 1 || !sprite || sprite->frameCount() == 0) return;
    // At scale 1, a 60 wide key at x 100 spans 100 to 160; its copy, 120 wide from 70 to 190,
    // shares the centre 130.
    const double drawnWidth = sprite->width() * image_xscale;
    canvas.drawSprite(*sprite, frameIndex(), x - drawnWidth / 2, y - 170, 2, 2, image_angle,
                      engine::Colour::white(), image_alpha);
}

o_keyboard* o_k_button::keyboard() {
    o_keyboard* owner = parent.get();
    if (!owner || !owner->kparent)
        world().log().line(std::string(kind()) + ": no name field to type into; key ignored");
    return owner && owner->kparent ? owner : nullptr;
}

void o_k_button::describe(engine::FieldSink& out) const {
    out.number("pressed", pressed);
    out.ref("parent", parent.id());
}
