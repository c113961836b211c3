/*
 * Turns pointer input on one petal into a grab, a stretch and at last a pluck. onStep keeps the
 * drag in clicked, cx and cy and starts alarm 0 once the stretch is long enough; onAlarm then
 * takes the petal out of its ring's shared lists and destroys it, and onDestroy updates the game's
 * globals. The ring lists are held weakly, so they are locked before use and a released one is
 * skipped.
 */
#include "flower/o_petal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "shell/globals.h"
#include "ui/o_share_button.h"

void o_petal::onCreate() {
    image_speed = 0;
    can_be_removed = 0;
    clicked = 0;
    cx = cy = 0;
}

void o_petal::onStep() {
    engine::World& w = world();
    const engine::FrameInput& input = w.input();
    const double px = input.x, py = input.y;

    if (input.pressed && can_be_removed == 1 && containsPoint(px, py)) {
        bool held = false;
        // clicked is set within the same step, so when petals overlap under one press, the first
        // to run onStep takes it and the later ones find it held.
        w.each<o_petal>([&held](o_petal& petal) { held = held || petal.clicked == 1; });
        if (!held) {
            clicked = 1;
            cx = px;
            cy = py;
            w.destroyAll<o_share_button>();
        }
    }

    if (!input.down) {
        // The release block runs in every step with the pointer up, but clicked drops to 0 below,
        // so the snap-back starts once per grab. A release during the fade does not stop alarm 0.
        if (clicked == 1 && (image_xscale != 1 || image_yscale != 1)) {
            tw1 = w.tweens().start(*this, {{engine::Prop::XScale, 1}}, kSnapSeconds,
                                   engine::Ease::SnapBack);
            tw2 = w.tweens().start(*this, {{engine::Prop::YScale, 1}}, kSnapSeconds,
                                   engine::Ease::SnapBack);
        }
        clicked = 0;
        cx = cy = 0;
    }

    if (clicked == 1 && alarm[0] < 0) {
        const double d1 = std::hypot(cx - x, cy - y);
        const double d2 = std::hypot(px - x, py - y);
        if (d2 > d1) {
            // Pressed 40 units from the petal's position and dragged to 190, r is 150 / 300 = 0.5:
            // scales 1.5 and 0.75, not yet fading. While alarm 0 runs, the stretch no longer
            // follows the pointer.
            const double r = (d2 - d1) / kStretchUnits;
            image_xscale = 1 + r;
            image_yscale = 0.5 + 0.5 * (1 - r);
            if (r > kFadeRatio && alarm[0] < 0) alarm[0] = kFadeFrames;
        }
    }

    if (alarm[0] > 0) image_alpha = alarm[0] / static_cast<double>(kFadeFrames);
}

bool o_petal::leaveRing() {
    const auto members = myWarstwai.lock();
    if (!members) return false;
    const auto found =
        std::find_if(members->begin(), members->end(),
                     [this](const engine::Ref<o_petal>& ref) { return ref.get() == this; });
    if (found == members->end()) return false;
    // Taken before erase, which invalidates found; the same index then removes the two offsets.
    const auto index = found - members->begin();
    members->erase(found);
    // The offset lists run parallel to the member list; a shorter one is left alone
    // rather than losing the alignment of the others.
    for (const auto& list : {myWarstwax.lock(), myWarstway.lock()})
        if (list && index < static_cast<std::ptrdiff_t>(list->size()))
            list->erase(list->begin() + index);
    return true;
}

void o_petal::onAlarm(int index) {
    if (index != 0) return;
    if (!leaveRing())
        world().log().line("o_petal " + std::to_string(id()) + ": not in a ring's lists");
    destroy();
}

void o_petal::onDestroy() {
    engine::Tweens& tweens = world().tweens();
    if (tweens.exists(tw1)) tweens.cancel(tw1);
    if (tweens.exists(tw2)) tweens.cancel(tw2);
    Globals& g = globals(world());
    g.petals_started = 1;
    // Starting from 0, 17 petals gone leave 1 and 18 leave 0, so an odd count ends on 1.
    g.loves_you = g.loves_you == 1 ? 0 : 1;
}

namespace {
std::vector<double> offsetsOf(const std::weak_ptr<o_petal::Offsets>& list) {
    const auto held = list.lock();
    return held ? *held : std::vector<double>{};
}
std::vector<std::optional<std::uint64_t>> idsOf(const std::weak_ptr<o_petal::Members>& list) {
    std::vector<std::optional<std::uint64_t>> ids;
    if (const auto held = list.lock())
        for (const auto& ref : *held) ids.push_back(ref.id());
    return ids;
}
}  // namespace

void o_petal::describe(engine::FieldSink& out) const {
    out.number("can_be_removed", can_be_removed);
    out.numbers("myWarstwax", offsetsOf(myWarstwax));
    out.numbers("myWarstway", offsetsOf(myWarstway));
    out.refs("myWarstwai", idsOf(myWarstwai));
    out.number("clicked", clicked);
    out.number("cx", cx);
    out.number("cy", cy);
    out.number("tw1", static_cast<double>(tw1.id));
    out.number("tw2", static_cast<double>(tw2.id));
    out.number("tween", static_cast<double>(tween.id));
}
