/*
 * Builds a flower head from rings of petals, opens it and takes its picture for sharing. The
 * creator sets myNum and numPetals after creation and sends user event 0, which makes the petals
 * at scale 0. When the head's own growth ends, user event 1 grows them and sets the alarm for the
 * snapshot. Each ring has three parallel lists (x offsets, y offsets, petals), shared between the
 * flower and its petals. At the end of each step the flower places the listed petals around itself
 * and unlocks a ring once the one before it is empty.
 */
#include "flower/o_flower.h"

#include <cmath>
#include <numbers>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/platform.h"
#include "flower/colour_routines.h"
#include "flower/o_tutorial.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "ui/o_back_button.h"
#include "ui/o_share_button.h"

namespace {

constexpr double kRingDepth[o_flower::kRings] = {depths::kRing0, depths::kRing1, depths::kRing2};
// Rings grow together; the top ring is complete first and the bottom one last.
constexpr double kRingGrowSeconds[o_flower::kRings] = {1.0, 0.75, 0.5};
constexpr double kHeadGrowSeconds = 0.5;
// The hint stands at three times the offset of the first ring-0 petal pointing right.
constexpr double kHintReach = 3;
constexpr double kHintLow = 45, kHintHigh = 315;
// The share button: a fifth of the snapshot, left of the stem's foot.
constexpr double kShareX = 150, kShareY = 1000, kShareScale = 0.2;

constexpr RingLook kType0[] = {{70, "s_petals_t0_r0", false, 1}, {30, "s_petals_t0_r1", false, 1}};
constexpr RingLook kType1[] = {{60, "s_petals_t1_r0", false, 1}};
constexpr RingLook kType2[] = {{30, "s_petals_t2_r0", true, 1.4},
                               {30, "s_petals_t2_r1", true, 1.2},
                               {30, "s_petals_t2_r2", true, 1.0}};
constexpr const char* kCentre[] = {"s_center_t0", "s_center_t1", "s_center_t2"};

bool knownType(int myNum) { return myNum >= 0 && myNum <= 2; }

}  // namespace

// The 0 for an unknown type makes loops over the rings do nothing and makes build_ring refuse
// every ring.
int ring_count(int myNum) {
    switch (myNum) {
        case 0:
            return 2;
        case 1:
            return 1;
        case 2:
            return 3;
        default:
            return 0;
    }
}

// The ring is not checked here, and a type other than 0 or 1 reads the table of type 2. Callers
// must keep ring within 0..ring_count(myNum) - 1, as build_ring does before it asks.
const RingLook& ring_look(int myNum, int ring) {
    if (myNum == 0) return kType0[ring];
    if (myNum == 1) return kType1[ring];
    return kType2[ring];
}

// Deals the petals out to the rings; the parts add up to numPetals for a known type and a count of
// at least 1, else all are 0. Type 0 alternates, so 7 petals give 4 and 3.
std::array<int, 3> split_petals(engine::Random& random, int myNum, int numPetals) {
    std::array<int, 3> w{0, 0, 0};
    if (numPetals < 1 || !knownType(myNum)) return w;
    if (myNum == 0) {
        for (int i = 0; i < numPetals; ++i) ++w[static_cast<std::size_t>(i % 2)];
    } else if (myNum == 1) {
        w[0] = numPetals;
    } else {
        // Ring 2's draw is always 1, which fits while the total is below the count, so
        // the dealing always ends.
        int total = 0;
        std::size_t ring = 0;
        // A draw that does not fit is dropped and the turn passes on. With 7 petals, draws of 3,
        // 2, 1 make 6; a 3 for ring 0 is then refused, and a 1 for ring 1 ends it at {3, 3, 1}.
        // With very few petals a ring can stay empty.
        while (total != numPetals) {
            int value = 1;
            if (ring == 0) value = random.choose({3, 2, 1});
            if (ring == 1) value = random.choose({2, 1});
            if (total + value <= numPetals) {
                w[ring] += value;
                total += value;
            }
            ring = (ring + 1) % 3;
        }
    }
    return w;
}

o_flower::o_flower() { depth = depths::kFlower; }

// The lists must exist before buildRings fills them. The type and count set here are placeholders
// that overwrite anything earlier, so the creator has to assign its own afterwards; a count left
// at 0 builds no rings.
void o_flower::onCreate() {
    warstwa0x = std::make_shared<o_petal::Offsets>();
    warstwa0y = std::make_shared<o_petal::Offsets>();
    warstwa0i = std::make_shared<o_petal::Members>();
    warstwa1x = std::make_shared<o_petal::Offsets>();
    warstwa1y = std::make_shared<o_petal::Offsets>();
    warstwa1i = std::make_shared<o_petal::Members>();
    warstwa2x = std::make_shared<o_petal::Offsets>();
    warstwa2y = std::make_shared<o_petal::Offsets>();
    warstwa2i = std::make_shared<o_petal::Members>();
    myNum = 1;
    numPetals = 0;
    color = engine::Colour::white();
    center_color = engine::Colour::white();
    ikona.reset();
    image_xscale = image_yscale = 0;
    // The end of this growth is what calls growRings, through user event 1.
    world().tweens().start(*this, {{engine::Prop::Scale, 1}}, kHeadGrowSeconds,
                           engine::Ease::Entrance, engine::OnEnd::User1);
}

// A ring outside 0..2 gives null, and so does every ring after onDestroy has let the lists go;
// callers test for it.
std::shared_ptr<o_petal::Offsets> o_flower::ringX(int ring) const {
    return ring == 0 ? warstwa0x : ring == 1 ? warstwa1x : ring == 2 ? warstwa2x : nullptr;
}
std::shared_ptr<o_petal::Offsets> o_flower::ringY(int ring) const {
    return ring == 0 ? warstwa0y : ring == 1 ? warstwa1y : ring == 2 ? warstwa2y : nullptr;
}
std::shared_ptr<o_petal::Members> o_flower::ringI(int ring) const {
    return ring == 0 ? warstwa0i : ring == 1 ? warstwa1i : ring == 2 ? warstwa2i : nullptr;
}

// Event 0 has to arrive before event 1, because growRings reaches only petals already listed;
// petals built later would stay at scale 0.
void o_flower::onUser(int index) {
    if (index == 0) buildRings();
    if (index == 1) growRings();
}

void o_flower::buildRings() {
    engine::World& w = world();
    color = globals(w).petal_color;
    if (!knownType(myNum) || numPetals < 1) {
        w.log().line("o_flower: no rings for type " + std::to_string(myNum) + " with " +
                     std::to_string(numPetals) + " petals");
        return;
    }
    const std::array<int, 3> counts = split_petals(w.random(), myNum, numPetals);
    // Type 0 contrasts with its petals, so red (255, 0, 0) gets a centre of (0, 255, 255); type 2
    // gets a darker shade, (200, 0, 0) becoming (160, 0, 0). The check above keeps myNum within
    // kCentre.
    if (myNum == 0) center_color = color_reverse(color);
    if (myNum == 1) center_color = engine::Colour::hex(0xFFFF00);
    if (myNum == 2) center_color = color_value_change(color, 0.8);
    setSprite(kCentre[myNum]);
    for (int ring = 0; ring < ring_count(myNum); ++ring) {
        const int n = counts[static_cast<std::size_t>(ring)];
        // An empty ring is normal here, but build_ring would log it as a failure.
        if (n < 1) continue;
        const double kat_pocz = static_cast<double>(w.random().whole(360));
        build_ring(ring, n, kat_pocz);
    }
    image_blend = center_color;
}

// Spreads count petals evenly on a circle, the first at kat_pocz degrees, and appends them to the
// ring's lists. It does not clear the lists, so a second call for the same ring adds to what is
// there.
void o_flower::build_ring(int ring, int count, double kat_pocz) {
    engine::World& w = world();
    const auto xs = ringX(ring);
    const auto ys = ringY(ring);
    const auto members = ringI(ring);
    if (!xs || !ys || !members || ring >= ring_count(myNum) || count < 1) {
        w.log().line("o_flower: cannot build ring " + std::to_string(ring) + " of type " +
                     std::to_string(myNum));
        return;
    }
    const RingLook& look = ring_look(myNum, ring);
    const engine::Colour blend =
        look.valueChanged ? color_value_change(color, look.valueFactor) : color;
    // With 8 petals the step is 45 degrees, so a start of 10 gives 10, 55, 100 and so on up to
    // 325.
    const double kat = 360.0 / count;
    for (int i = 0; i < count; ++i) {
        const double a = kat_pocz + i * kat;
        const double radians = a * std::numbers::pi / 180.0;
        const double vx = look.distance * std::cos(radians);
        // Screen y grows downwards, so the sine is negated: at 90 degrees and a distance of 60 the
        // petal sits 60 above the centre.
        const double vy = -look.distance * std::sin(radians);
        if (ring == 0 && !w.exists<o_tutorial>() && (a < kHintLow || a > kHintHigh))
            w.create<o_tutorial>(x + kHintReach * vx, y + kHintReach * vy);
        o_petal* petal = w.create<o_petal>(x + vx, y + vy, kRingDepth[ring]);
        petal->setSprite(look.sprite);
        // A petal without a sprite counts as 0 frames, which keeps whole() from being asked for
        // -1.
        const int frames = petal->sprite ? petal->sprite->frameCount() : 0;
        petal->image_index = frames > 0 ? static_cast<double>(w.random().whole(frames - 1)) : 0;
        petal->image_angle = a;
        petal->image_blend = blend;
        petal->depth = kRingDepth[ring];
        // Only ring 0 can be picked at first; onEndStep unlocks the others in turn.
        petal->can_be_removed = ring == 0 ? 1 : 0;
        // The petal holds the very lists the flower uses, not copies, so an entry taken out
        // through either is gone for both.
        petal->myWarstwax = xs;
        petal->myWarstway = ys;
        petal->myWarstwai = members;
        petal->image_xscale = petal->image_yscale = 0;
        // The three lists are matched by index: entry k of each belongs to the same petal. Whoever
        // removes a petal must take the same index from all three, or later petals get a
        // neighbour's offset.
        xs->push_back(vx);
        ys->push_back(vy);
        members->push_back(petal);
    }
}

void o_flower::growRings() {
    engine::World& w = world();
    for (int ring = kRings - 1; ring >= 0; --ring) {
        const auto members = ringI(ring);
        if (!members) continue;
        // A petal may have been destroyed since it was listed; its reference then gives null and
        // is passed over.
        for (const engine::Ref<o_petal>& ref : *members)
            if (o_petal* petal = ref.get())
                petal->tween = w.tweens().start(*petal, {{engine::Prop::Scale, 1}},
                                                kRingGrowSeconds[ring], engine::Ease::Entrance);
    }
    // The count starts along with the growth, so a delay shorter than ring 0's 1 second would
    // picture petals that are still opening.
    alarm[0] = kSnapshotDelay;
    // The way back pops in with the open flower. Made now rather than with the room, its
    // pop-in's random draw comes after the flower's, so a seed still grows its flower.
    if (!w.exists<o_back_button>()) w.create<o_back_button>(0, 0);
}

void o_flower::onEndStep() {
    // The snapshot comes in the next frame, of the frame drawn now: the screen may make
    // the thumbnail's first copy as this frame ends, off the snapshot's own frame.
    if (alarm[0] == 1)
        world().platform().screen().expectCapture(kSnapX, kSnapY, kSnapW, kSnapH, kShareScale);
    // Positions are rewritten from the offsets in every step, so the petals follow the flower when
    // it moves. A listed petal therefore cannot move by itself; it has to leave the lists before
    // it can fall.
    for (int ring = 0; ring < kRings; ++ring) {
        const auto xs = ringX(ring);
        const auto ys = ringY(ring);
        const auto members = ringI(ring);
        if (!xs || !ys || !members) continue;
        // The shortest length bounds the loop, so lists of unequal length are not read past their
        // end.
        const std::size_t n = std::min({xs->size(), ys->size(), members->size()});
        for (std::size_t k = 0; k < n; ++k)
            if (o_petal* petal = (*members)[k].get()) {
                petal->x = x + (*xs)[k];
                petal->y = y + (*ys)[k];
            }
    }
    // What counts is the list's length, not whether its petals are alive: a dead reference left in
    // ring 0 would keep ring 1 locked. A ring that was empty from the start unlocks the next one
    // at once.
    for (int ring = 1; ring < kRings; ++ring) {
        const auto below = ringI(ring - 1);
        const auto members = ringI(ring);
        if (!below || !members || !below->empty() || members->empty()) continue;
        for (const engine::Ref<o_petal>& ref : *members)
            if (o_petal* petal = ref.get()) petal->can_be_removed = 1;
    }
}

void o_flower::onAlarm(int index) {
    if (index != 0) return;
    engine::World& w = world();
    engine::Platform& platform = w.platform();
    // The buttons go first because they hold a plain pointer to the picture, which the reset may
    // free. The old picture then goes before the new capture, which uses the same name, made from
    // this flower's id.
    w.destroyAll<o_share_button>();
    ikona.reset();
    // The surface still holds the frame drawn last. The whole thumbnail takes a press, and
    // it is shown at its button's scale: the screen may make it whole over the next frames.
    ikona = platform.screen().captureSurfaceKeyedInSteps(kSnapX, kSnapY, kSnapW, kSnapH,
                                                         "ikona_" + std::to_string(id()),
                                                         kSnapW / 2.0, kSnapH / 2.0, kShareScale);
    // The file is written apart from the thumbnail: a failed write is only logged and the button
    // still appears, while a missing thumbnail leaves the file but no button.
    if (!platform.screen().saveSurfacePng(kSnapX, kSnapY, kSnapW, kSnapH,
                                          platform.fileArea() + "share.png"))
        w.log().line("snapshot: share.png was not written");
    if (!ikona) {
        w.log().line("snapshot: no picture, so no share button");
        return;
    }
    o_share_button* button = w.create<o_share_button>(kShareX, kShareY);
    // The button borrows the picture and the flower keeps it alive through ikona, so the button
    // must not outlive it; onDestroy sees to that.
    button->sprite = ikona.get();
    button->image_xscale = button->image_yscale = kShareScale;
}

// Removes the buttons showing this flower's picture before letting the picture go. Comparing the
// sprite pointers spares a button that shows another one.
void o_flower::onDestroy() {
    if (ikona) {
        const engine::Sprite* picture = ikona.get();
        world().each<o_share_button>([picture](o_share_button& button) {
            if (button.sprite == picture) button.destroy();
        });
        ikona.reset();
    }
    // This drops only the flower's hold on the lists; petals that still share them keep them
    // alive.
    warstwa0x.reset(), warstwa0y.reset(), warstwa0i.reset();
    warstwa1x.reset(), warstwa1y.reset(), warstwa1i.reset();
    warstwa2x.reset(), warstwa2y.reset(), warstwa2i.reset();
}

namespace {
// A list already let go is reported as empty, so describe also works after onDestroy.
std::vector<double> listOf(const std::shared_ptr<o_petal::Offsets>& list) {
    return list ? *list : std::vector<double>{};
}
std::vector<std::optional<std::uint64_t>> idsOf(const std::shared_ptr<o_petal::Members>& list) {
    std::vector<std::optional<std::uint64_t>> ids;
    if (list)
        for (const auto& ref : *list) ids.push_back(ref.id());
    return ids;
}
}  // namespace

// Offsets and ids are written in list order, so the k-th entries of a ring's three fields describe
// one petal.
void o_flower::describe(engine::FieldSink& out) const {
    out.number("myNum", myNum);
    out.number("numPetals", numPetals);
    out.colour("color", color);
    out.colour("center_color", center_color);
    out.numbers("warstwa0x", listOf(warstwa0x));
    out.numbers("warstwa0y", listOf(warstwa0y));
    out.refs("warstwa0i", idsOf(warstwa0i));
    out.numbers("warstwa1x", listOf(warstwa1x));
    out.numbers("warstwa1y", listOf(warstwa1y));
    out.refs("warstwa1i", idsOf(warstwa1i));
    out.numbers("warstwa2x", listOf(warstwa2x));
    out.numbers("warstwa2y", listOf(warstwa2y));
    out.refs("warstwa2i", idsOf(warstwa2i));
    out.text("ikona", ikona ? ikona->name() : "");
}
