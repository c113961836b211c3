// The flower head: ring layout, tints, the one hint, petals kept on the head, and the
// strict opening order of the rings.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/gfx/sprite.h"
#include "flower/colour_routines.h"
#include "flower/o_flower.h"
#include "flower/o_petal.h"
#include "flower/o_tutorial.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "tests/flower/flower_fixture.h"
#include "tests/support/test_world.h"

namespace {

using engine::Colour;
using flower_testing::FlowerGame;

// Petal and hint positions are expected as this centre plus an offset.
// GrowsThenItsRingsGrowTopFirst checks that a head grown in the real room stands at the same
// point.
constexpr double kHeadX = 400, kHeadY = 500;

// A head at the stem's rest tip with its type and count set, as the stem leaves it.
o_flower* makeHead(testing_support::TestWorld& t, int type, int count, Colour colour) {
    // The colour is stored before the head is created, so it is in place for whatever the head
    // reads while it is being built.
    globals(t.world).petal_color = colour;
    o_flower* head = t.world.create<o_flower>(kHeadX, kHeadY, depths::kFlower);
    // Type and count must be set before onUser(0), which builds the rings from them. That call is
    // left to the tests, so they can still change the count or build a single ring by hand.
    head->myNum = type;
    head->numPetals = count;
    return head;
}

std::vector<o_petal*> petalsOf(const o_flower& head, int ring) {
    // The copy lets a test mark petals for removal while the ring's own list shrinks. It needs a
    // head that still has its lists, as ringI() is used without a check, and its plain pointers
    // hold only as long as the petals live.
    std::vector<o_petal*> out;
    for (const auto& ref : *head.ringI(ring)) out.push_back(ref.get());
    return out;
}

double normalised(double degrees) {
    // fmod keeps the sign of its input, so -40 stays -40 and needs the added 360 to become 320,
    // while a raw 380 becomes 20. atan2 and the unwrapped petal angles can then be compared.
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

TEST(FlowerRings, EachTypeLaysOutItsRings) {
    const Colour colour = Colour::hex(0x3366CC);
    const struct {
        int type, count;
        // Left empty for type 2, whose split over the rings is random; only the total is fixed
        // there. The length of the distance list tells how many rings are expected.
        std::vector<int> sizes;
        std::vector<double> distance;
        std::vector<std::string> sprites;
        std::vector<Colour> blends;
        std::string centre;
        Colour centreColour;
    } cases[] = {
        {0,
         17,
         {9, 8},
         {70, 30},
         {"s_petals_t0_r0", "s_petals_t0_r1"},
         {colour, colour},
         "s_center_t0",
         color_reverse(colour)},
        {0,
         23,
         {12, 11},
         {70, 30},
         {"s_petals_t0_r0", "s_petals_t0_r1"},
         {colour, colour},
         "s_center_t0",
         color_reverse(colour)},
        {1, 23, {23}, {60}, {"s_petals_t1_r0"}, {colour}, "s_center_t1", Colour::hex(0xFFFF00)},
        {2,
         67,
         {},
         {30, 30, 30},
         {"s_petals_t2_r0", "s_petals_t2_r1", "s_petals_t2_r2"},
         {color_value_change(colour, 1.4), color_value_change(colour, 1.2),
          color_value_change(colour, 1.0)},
         "s_center_t2",
         color_value_change(colour, 0.8)},
    };
    const double ringDepth[] = {depths::kRing0, depths::kRing1, depths::kRing2};
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " count " + std::to_string(c.count));
        testing_support::TestWorld t(3);
        o_flower* head = makeHead(t, c.type, c.count, colour);
        // Centre, rings and petals are all built within this call; no frame is run in this test,
        // so everything below is the state before any growth.
        head->onUser(0);
        ASSERT_TRUE(head->sprite);
        EXPECT_EQ(head->sprite->name(), c.centre);
        EXPECT_EQ(head->center_color, c.centreColour);
        EXPECT_EQ(head->image_blend, c.centreColour);
        EXPECT_EQ(head->color, colour);
        int total = 0;
        for (int ring = 0; ring < 3; ++ring) {
            const auto xs = head->ringX(ring), ys = head->ringY(ring);
            const auto petals = petalsOf(*head, ring);
            ASSERT_EQ(xs->size(), petals.size());
            ASSERT_EQ(ys->size(), petals.size());
            // A type with fewer rings still has all three lists, with the unused ones empty rather
            // than null.
            if (ring >= static_cast<int>(c.distance.size())) {
                EXPECT_TRUE(petals.empty());
                continue;
            }
            if (!c.sizes.empty()) {
                EXPECT_EQ(static_cast<int>(petals.size()), c.sizes[ring]);
            }
            ASSERT_FALSE(petals.empty()) << "ring " << ring;
            total += static_cast<int>(petals.size());
            // Petals share the full circle evenly whatever their number: 9 petals stand 40 degrees
            // apart, 8 stand 45.
            const double step = 360.0 / static_cast<double>(petals.size());
            const double start = petals[0]->image_angle;
            // The start angle is random, so it is taken from the first petal; 360 itself is
            // allowed and is not folded to 0.
            EXPECT_GE(start, 0);
            EXPECT_LE(start, 360);
            for (std::size_t k = 0; k < petals.size(); ++k) {
                const o_petal& p = *petals[k];
                const double ox = (*xs)[k], oy = (*ys)[k];
                EXPECT_NEAR(std::hypot(ox, oy), c.distance[ring], 1e-9);
                // Angles are stored unwrapped: with a start of 300 and a step of 40, the third
                // petal has 380, not 20.
                EXPECT_NEAR(p.image_angle, start + static_cast<double>(k) * step, 1e-9);
                // The offset points along the petal's angle, y growing downwards.
                EXPECT_NEAR(normalised(std::atan2(-oy, ox) * 180 / std::numbers::pi),
                            normalised(p.image_angle), 1e-6);
                // Exact equality is meant here: the position has to be the head's plus the stored
                // offset, the same sum the petals are held to when the head swings.
                EXPECT_EQ(p.x, kHeadX + ox);
                EXPECT_EQ(p.y, kHeadY + oy);
                EXPECT_EQ(p.sprite->name(), c.sprites[ring]);
                EXPECT_GE(p.image_index, 0);
                EXPECT_LT(p.image_index, p.sprite->frameCount());
                EXPECT_EQ(p.image_speed, 0);
                EXPECT_EQ(p.image_blend, c.blends[ring]);
                EXPECT_EQ(p.depth, ringDepth[ring]);
                // Only the outermost ring can be plucked at first; the others wait until the ring
                // before them is empty.
                EXPECT_EQ(p.can_be_removed, ring == 0 ? 1 : 0);
                EXPECT_EQ(p.image_xscale, 0);
                EXPECT_EQ(p.image_yscale, 0);
                // Each petal points weakly at the very lists the head owns, not at copies, which
                // is what lets it take itself out of the ring when it goes.
                EXPECT_EQ(p.myWarstwai.lock(), head->ringI(ring));
                EXPECT_EQ(p.myWarstwax.lock(), xs);
                EXPECT_EQ(p.myWarstway.lock(), ys);
            }
        }
        // The ring sizes must add up to the count, and the world must hold no petal that is
        // missing from the rings.
        EXPECT_EQ(total, c.count);
        EXPECT_EQ(t.world.count<o_petal>(), c.count);
    }
}

// Brightening stops at full: white times 1.4 stays white. The centre of type 2 takes 0.8 of the
// picked colour, so 255 becomes 204, or 0xCC, and black stays black under every factor. Type 1
// keeps its yellow centre even for a black pick.
TEST(FlowerRings, PickedColoursAtTheEdges) {
    const struct {
        int type;
        Colour picked;
        Colour centre;
        std::vector<Colour> blends;
    } cases[] = {
        {0, Colour::white(), Colour::black(), {Colour::white(), Colour::white()}},
        {1, Colour::black(), Colour::hex(0xFFFF00), {Colour::black()}},
        {2,
         Colour::white(),
         Colour::hex(0xCCCCCC),
         {Colour::white(), Colour::white(), Colour::white()}},
        {2,
         Colour::hex(0xFF0000),
         Colour::hex(0xCC0000),
         {Colour::hex(0xFF0000), Colour::hex(0xFF0000), Colour::hex(0xFF0000)}},
        {2, Colour::black(), Colour::black(), {Colour::black(), Colour::black(), Colour::black()}},
    };
    // Indexed by type; each is a count that gives every ring of that type some petals.
    const int counts[] = {17, 23, 65};
    for (const auto& c : cases) {
        testing_support::TestWorld t(4);
        o_flower* head = makeHead(t, c.type, counts[c.type], c.picked);
        head->onUser(0);
        EXPECT_EQ(head->center_color.str(), c.centre.str()) << c.type << " " << c.picked.str();
        for (std::size_t ring = 0; ring < c.blends.size(); ++ring)
            for (o_petal* p : petalsOf(*head, static_cast<int>(ring)))
                EXPECT_EQ(p->image_blend.str(), c.blends[ring].str()) << "ring " << ring;
    }
}

TEST(FlowerHint, GoesBesideTheFirstRingZeroPetalPointingRight) {
    // Type 0, ring 0 of 9 petals (40 degrees apart): angles start, start + 40, ...
    const struct {
        double start;
        int petal;  // index of the petal the hint belongs to
    } cases[] = {
        {360, 0},                    // raw 360 points right and qualifies
        {45, 7},                     // 45 itself does not qualify; 325 is the first above 315
        {0, 0},   {44, 0}, {46, 7},  // 46 + 7 x 40 = 326
        {200, 3},                    // 200, 240, 280, 320
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start));
        testing_support::TestWorld t(5);
        o_flower* head = makeHead(t, 0, 17, Colour::white());
        // Building the ring directly fixes the start angle, which onUser(0) would choose at
        // random.
        head->build_ring(0, 9, c.start);
        ASSERT_EQ(t.world.count<o_tutorial>(), 1);
        const o_tutorial* hint = t.world.first<o_tutorial>();
        const double ox = (*head->ringX(0))[static_cast<std::size_t>(c.petal)];
        const double oy = (*head->ringY(0))[static_cast<std::size_t>(c.petal)];
        // The hint lies on the petal's own line at three times its offset, so 70 becomes 210 from
        // the centre.
        EXPECT_DOUBLE_EQ(hint->x, kHeadX + 3 * ox);
        EXPECT_DOUBLE_EQ(hint->y, kHeadY + 3 * oy);
        EXPECT_NEAR(std::hypot(hint->x - kHeadX, hint->y - kHeadY), 210, 1e-9);
        // Pointing right means within 45 degrees of the x axis, so the hint is at least 210 x cos
        // 45, about 148.5, to the right of the head.
        EXPECT_GT(hint->x - kHeadX, 210 * std::cos(45 * std::numbers::pi / 180) - 1e-9);
        EXPECT_EQ(hint->depth, depths::kTutorial);
        // Later rings never add one, whatever their angles.
        head->build_ring(1, 8, 0);
        // The ring just built starts at angle 0, which would qualify in ring 0, so a count still
        // at 1 shows that the ring number matters too.
        EXPECT_EQ(t.world.count<o_tutorial>(), 1);
    }
}

// A hint can always be placed because the qualifying sector is 90 degrees wide and ring 0 is
// spaced more tightly than that; its 9 petals in type 0 are 40 degrees apart. The sixty seeds
// cover each type twenty times with different start angles.
TEST(FlowerHint, ExactlyOneHintPerFlowerAtThreeTimesRingZero) {
    // Three times the ring 0 distances of 70, 60 and 30, indexed by type.
    const double reach[] = {210, 180, 90};
    for (unsigned long long seed = 1; seed <= 60; ++seed) {
        testing_support::TestWorld t(seed);
        const int type = static_cast<int>(seed % 3);
        o_flower* head = makeHead(t, type, 65, Colour::white());
        // Replaces the 65 given to makeHead with a count that suits the type; it still takes
        // effect because the rings are not built before onUser(0).
        head->numPetals = type == 2 ? 65 : (type == 0 ? 17 : 23);
        head->onUser(0);
        ASSERT_EQ(t.world.count<o_tutorial>(), 1) << "seed " << seed;
        const o_tutorial* hint = t.world.first<o_tutorial>();
        const double dx = hint->x - kHeadX, dy = hint->y - kHeadY;
        EXPECT_NEAR(std::hypot(dx, dy), reach[type], 1e-9) << "seed " << seed;
        EXPECT_GE(dx, reach[type] * std::cos(std::numbers::pi / 4) - 1e-9) << "seed " << seed;
    }
}

TEST(FlowerHead, GrowsThenItsRingsGrowTopFirst) {
    FlowerGame game(8);
    game.frames(60);  // the stem has grown: the head exists at scale 0
    o_flower* head = game.flower();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->x, 400);
    EXPECT_EQ(head->y, 500);
    EXPECT_EQ(head->depth, depths::kFlower);
    EXPECT_EQ(head->image_xscale, 0);
    game.frames(30);
    EXPECT_EQ(head->image_xscale, 1);
    EXPECT_EQ(head->image_yscale, 1);
    // The alarm still shows its full delay, so it was set in the same frame in which the head
    // reached full size.
    EXPECT_EQ(head->alarm[0], o_flower::kSnapshotDelay);
    // Every petal has its growth request; the rings end after 30, 45 and 60 frames.
    const int ends[] = {60, 45, 30};
    int seen = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        game.frames(1);
        for (int ring = 0; ring < 3; ++ring)
            for (o_petal* p : petalsOf(*head, ring)) {
                if (frame == 1) {
                    EXPECT_TRUE(game.world.tweens().exists(p->tween));
                }
                // Checked in each later frame as well, so a petal has to stay at exactly 1 once
                // its ring's time is up.
                if (frame >= ends[ring]) {
                    EXPECT_EQ(p->image_xscale, 1) << "ring " << ring << " frame " << frame;
                    ++seen;
                }
            }
    }
    // Which rings hold petals depends on the type this seed gives, and an empty ring passes
    // without a check. This makes sure that some petals were really measured.
    EXPECT_GT(seen, 0);
}

TEST(FlowerHead, PetalsFollowTheHeadExactly) {
    FlowerGame game(9);
    game.bloom();
    o_flower* head = game.flower();
    ASSERT_TRUE(head);
    // A held pointer swings the head; the petals follow it at the end of every frame.
    for (int frame = 0; frame < 40; ++frame) {
        // The pointer sweeps from x 100 to 670 in the first twenty rounds and is let go for the
        // other twenty, so both the pull and the swing afterwards are covered.
        if (frame < 20)
            game.hold(100 + frame * 30, 900);
        else
            game.release();
        for (int ring = 0; ring < 3; ++ring) {
            const auto xs = head->ringX(ring), ys = head->ringY(ring);
            const auto petals = petalsOf(*head, ring);
            for (std::size_t k = 0; k < petals.size(); ++k) {
                // The three lists share one index, so entry k of each belongs to the same petal.
                // Exact equality demands a position worked out afresh from the head; adding up the
                // head's movements would gather rounding errors.
                ASSERT_EQ(petals[k]->x, head->x + (*xs)[k]);
                ASSERT_EQ(petals[k]->y, head->y + (*ys)[k]);
            }
        }
    }
}

TEST(FlowerHead, RingsOpenOnlyOnceTheRingBelowIsEmpty) {
    testing_support::TestWorld t(10);
    o_flower* head = makeHead(t, 2, 67, Colour::white());
    head->onUser(0);
    auto openness = [&](int ring) {
        int open = 0;
        // can_be_removed is 0 or 1, so the sum is the number of open petals, and a sum equal to
        // the ring's size means that all of them are open.
        for (o_petal* p : petalsOf(*head, ring)) open += p->can_be_removed;
        return open;
    };
    // Taken now because a ring's size falls as its petals go, while the checks below need the full
    // number.
    const int ring1 = static_cast<int>(head->ringI(1)->size());
    const int ring2 = static_cast<int>(head->ringI(2)->size());
    // All but one petal of ring 0 goes: rings 1 and 2 stay shut.
    auto petals0 = petalsOf(*head, 0);
    // Setting the alarm to 1 ends a petal's fade in the next frame without any pointer work.
    // Starting at 1 spares petal 0, so its pointer in the copied list stays usable for the second
    // step.
    for (std::size_t k = 1; k < petals0.size(); ++k) petals0[k]->alarm[0] = 1;
    t.frames(1);
    EXPECT_EQ(head->ringI(0)->size(), 1u);
    EXPECT_EQ(openness(1), 0);
    EXPECT_EQ(openness(2), 0);
    // The last one goes: ring 1 opens in that same frame, ring 2 still waits.
    petals0[0]->alarm[0] = 1;
    t.frames(1);
    EXPECT_TRUE(head->ringI(0)->empty());
    EXPECT_EQ(openness(1), ring1);
    EXPECT_EQ(openness(2), 0);
    // The whole ring leaves within one frame, and ring 2 must open in that same frame, however
    // many petals go together.
    for (o_petal* p : petalsOf(*head, 1)) p->alarm[0] = 1;
    t.frames(1);
    EXPECT_EQ(openness(2), ring2);
}

TEST(FlowerHead, DestroyReleasesTheListsAndPetalsCopeWithout) {
    testing_support::TestWorld t(11);
    o_flower* head = makeHead(t, 1, 23, Colour::white());
    head->onUser(0);
    o_petal* petal = head->ringI(0)->front().get();
    head->destroy();
    EXPECT_FALSE(head->ringI(0));
    // The petal's weak pointer expires at once, before any frame, which shows that the head was
    // the lists' only owner and that petals don't keep them alive.
    EXPECT_TRUE(petal->myWarstwai.expired());
    // The petal's fade ends with no lists to leave: it says so and still goes.
    petal->alarm[0] = 1;
    t.frames(1);
    // One of the 23 petals has gone, and the tally below still counts it although it had no ring
    // to leave.
    EXPECT_EQ(t.world.count<o_petal>(), 22);
    EXPECT_EQ(globals(t.world).loves_you, 1);
    const auto lines = t.logLines();
    // Has to stop the test when nothing was logged, since back() on an empty list is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("not in a ring"), std::string::npos);
}

// An unknown type must leave the world without petals, and it must not pass silently: at least one
// line has to reach the log.
TEST(FlowerHead, UnknownTypeBuildsNothingAndSaysSo) {
    testing_support::TestWorld t(12);
    o_flower* head = makeHead(t, 7, 20, Colour::white());
    head->onUser(0);
    EXPECT_EQ(t.world.count<o_petal>(), 0);
    EXPECT_FALSE(t.logLines().empty());
}

}  // namespace
