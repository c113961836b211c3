// Plucking a petal: the grab, the stretch, the fade, leaving the ring's lists and the
// one verdict flip.
#include <gtest/gtest.h>

#include <memory>

#include "flower/o_petal.h"
#include "shell/globals.h"
#include "tests/flower/flower_fixture.h"
#include "tests/support/test_world.h"
#include "ui/o_share_button.h"

namespace {

using flower_testing::pointOn;

// Petals on their own at one spot, pointing right, fully grown: no head moves them.
struct LoosePetals : testing_support::TestWorld {
    static constexpr double kX = 300, kY = 400;

    // Petals added one after another share the same spot and sprite, so the order of the calls is
    // what tells them apart. A scale below 1 stands for a petal that is still growing.
    o_petal* add(int open, double scale = 1) {
        o_petal* p = world.create<o_petal>(kX, kY);
        p->setSprite("s_petals_t0_r0");
        p->can_be_removed = open;
        p->image_xscale = p->image_yscale = scale;
        return p;
    }
    // The solid point on the petals' axis, at a whole distance from them.
    double grabDistance(const o_petal& p) {
        // Rounding to a whole number keeps the sums exact: kX + d + 150 less kX + d is 150 and not
        // a hair beyond, which the test of the fade's limit relies on. Without a solid point the
        // expectation fails and 0 comes back, so the caller still runs on.
        const auto point = pointOn(p);
        EXPECT_TRUE(point);
        return point ? std::round(point->x - kX) : 0;
    }
};

TEST(PetalGrab, TheFirstOpenPetalUnderThePointerTakesIt) {
    const struct {
        std::vector<int> open;
        int grabbed;  // index, or -1 for none
    } cases[] = {
        {{1, 1, 1}, 0},
        {{0, 1, 1}, 1},  // a closed ring never grabs, an open petal under it does
        {{0, 0, 1}, 2},
        {{0, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        LoosePetals t;
        std::vector<o_petal*> petals;
        for (int open : c.open) petals.push_back(t.add(open));
        // The petals coincide, so the distance found for the first one puts the press on all of
        // them, and only their order and can_be_removed can decide.
        const double d = t.grabDistance(*petals[0]);
        t.press(LoosePetals::kX + d, LoosePetals::kY);
        for (std::size_t i = 0; i < petals.size(); ++i) {
            const bool grabbed = static_cast<int>(i) == c.grabbed;
            EXPECT_EQ(petals[i]->clicked, grabbed ? 1 : 0) << i;
            // A grab stores the pointer's x in cx; petals that were passed over keep 0.
            EXPECT_EQ(petals[i]->cx, grabbed ? LoosePetals::kX + d : 0) << i;
        }
    }
}

TEST(PetalGrab, MissesWhenNotPressedThisFrameOrOffTheShape) {
    LoosePetals t;
    o_petal* p = t.add(1);
    const double d = t.grabDistance(*p);
    t.hold(LoosePetals::kX + d, LoosePetals::kY);  // held, but it went down elsewhere
    EXPECT_EQ(p->clicked, 0);
    // The pointer has to go up first, or the next press would not count as a new one.
    t.release();
    t.press(LoosePetals::kX - 200, LoosePetals::kY + 200);
    EXPECT_EQ(p->clicked, 0);
}

TEST(PetalGrab, AGrabRemovesEveryShareButton) {
    LoosePetals t;
    o_petal* p = t.add(1);
    t.world.create<o_share_button>(100, 100);
    t.world.create<o_share_button>(200, 100);
    // The press lands at y 400, well away from both buttons at y 100: it is the grab that removes
    // them, not a touch on them.
    t.press(LoosePetals::kX + t.grabDistance(*p), LoosePetals::kY);
    EXPECT_EQ(t.world.count<o_share_button>(), 0);
}

TEST(PetalStretch, FadesOnlyBeyondOneHundredFiftyUnits) {
    const struct {
        double stretch;
        bool fades;
    } cases[] = {{0, false}, {60, false}, {150, false}, {150.5, true}, {300, true}};
    for (const auto& c : cases) {
        LoosePetals t;
        o_petal* p = t.add(1);
        const double d = t.grabDistance(*p);
        t.press(LoosePetals::kX + d, LoosePetals::kY);
        t.hold(LoosePetals::kX + d + c.stretch, LoosePetals::kY);
        // The stretch is measured from the press point, as a share of 300 units. A drag of 60
        // gives r = 0.2, so the petal is 1.2 long and 0.9 wide; at 300 it is 2 long and 0.5 wide.
        const double r = c.stretch / 300;
        EXPECT_DOUBLE_EQ(p->image_xscale, 1 + r) << c.stretch;
        EXPECT_DOUBLE_EQ(p->image_yscale, 0.5 + 0.5 * (1 - r)) << c.stretch;
        // An alarm at -1 is not running. Exactly 150 must leave it so, while 150.5 sets it to 10
        // in that same frame.
        EXPECT_EQ(p->alarm[0], c.fades ? 10 : -1) << c.stretch;
        // The frame that starts the fade does not dim the petal yet.
        EXPECT_EQ(p->image_alpha, 1) << c.stretch;
    }
}

TEST(PetalStretch, MovingBackLeavesTheScalesAndTheFadeFreezesThem) {
    LoosePetals t;
    o_petal* p = t.add(1);
    const double d = t.grabDistance(*p);
    t.press(LoosePetals::kX + d, LoosePetals::kY);
    t.hold(LoosePetals::kX + d + 90, LoosePetals::kY);
    EXPECT_DOUBLE_EQ(p->image_xscale, 1.3);
    t.hold(LoosePetals::kX + d - 5, LoosePetals::kY);  // closer than the press point
    // A drag of 90 gave r = 0.3, hence 1.3 and 0.5 + 0.5 * 0.7 = 0.85. Both stay when the pointer
    // returns, as only letting go springs the petal back.
    EXPECT_DOUBLE_EQ(p->image_xscale, 1.3);
    EXPECT_DOUBLE_EQ(p->image_yscale, 0.85);
    t.hold(LoosePetals::kX + d + 240, LoosePetals::kY);  // r = 0.8: the fade starts
    EXPECT_EQ(p->alarm[0], 10);
    t.hold(LoosePetals::kX + d + 600, LoosePetals::kY);
    // Without the freeze, a drag of 600 would make this 3.
    EXPECT_DOUBLE_EQ(p->image_xscale, 1.8);
}

TEST(PetalFade, TenFramesThenItLeavesItsRingAtOneIndex) {
    LoosePetals t;
    auto xs = std::make_shared<o_petal::Offsets>(o_petal::Offsets{1, 2, 3});
    auto ys = std::make_shared<o_petal::Offsets>(o_petal::Offsets{-1, -2, -3});
    auto members = std::make_shared<o_petal::Members>();
    o_petal* before = t.add(0);
    o_petal* p = t.add(1);
    o_petal* after = t.add(0);
    for (o_petal* q : {before, p, after}) {
        members->push_back(q);
        // The three petals share one set of lists, where the same index means the same petal. The
        // offsets all differ, so an entry removed at the wrong index would show.
        q->myWarstwax = xs, q->myWarstway = ys, q->myWarstwai = members;
    }
    const double d = t.grabDistance(*p);
    t.press(LoosePetals::kX + d, LoosePetals::kY);
    t.hold(LoosePetals::kX + d + 200, LoosePetals::kY);
    std::vector<double> alphas{p->image_alpha};
    t.release();  // the fade goes on without the finger
    alphas.push_back(p->image_alpha);
    // The handles are copied now because the petal, and its fields with it, will be gone when they
    // are checked at the end.
    const engine::TweenHandle tw1 = p->tw1, tw2 = p->tw2;
    EXPECT_TRUE(t.world.tweens().exists(tw1));
    const engine::Ref<o_petal> ref(p);
    // The limit of 20 ends the loop even if the petal never leaves; the size check below then
    // fails.
    while (ref && alphas.size() < 20) {
        t.frames(1);
        if (ref) alphas.push_back(ref->image_alpha);
    }
    const std::vector<double> expected{1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
    // The release frame gives 0.9 and eight more frames lead down to 0.1; the petal goes in the
    // one after, the tenth. A wrong count must stop the test here, before the loop indexes both
    // vectors.
    ASSERT_EQ(alphas.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(alphas[i], expected[i]) << i;
    EXPECT_EQ(*xs, (o_petal::Offsets{1, 3}));
    EXPECT_EQ(*ys, (o_petal::Offsets{-1, -3}));
    ASSERT_EQ(members->size(), 2u);
    EXPECT_EQ((*members)[0].get(), before);
    EXPECT_EQ((*members)[1].get(), after);
    // Its snap-back animations went with it.
    EXPECT_FALSE(t.world.tweens().exists(tw1));
    EXPECT_FALSE(t.world.tweens().exists(tw2));
}

TEST(PetalFade, APetalFadingIsHeldButNotStretchedAgain) {
    LoosePetals t;
    o_petal* fading = t.add(1);
    o_petal* behind = t.add(1);
    const double d = t.grabDistance(*fading);
    t.press(LoosePetals::kX + d, LoosePetals::kY);
    t.hold(LoosePetals::kX + d + 200, LoosePetals::kY);
    t.release();  // its snap-back animations start and run on during the fade
    t.press(LoosePetals::kX + d, LoosePetals::kY);
    // The fading petal still comes first under the pointer, so it takes the press and shields the
    // open one behind it.
    EXPECT_EQ(fading->clicked, 1);
    EXPECT_EQ(behind->clicked, 0);
    const int fadeLeft = fading->alarm[0];
    t.hold(LoosePetals::kX + d + 250, LoosePetals::kY);
    // A stretch of 250 would have set exactly this scale; the running animation sets another.
    EXPECT_NE(fading->image_xscale, 1 + 250.0 / 300);  // the stretch did not run
    EXPECT_EQ(fading->alarm[0], fadeLeft - 1);         // nor did it restart the fade
    EXPECT_EQ(behind->image_xscale, 1);
    t.release();
    const engine::Ref<o_petal> gone(fading);
    // The hold and the release have already used up frames of the fade, so fadeLeft more are
    // enough to finish it.
    t.frames(fadeLeft);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(behind->alive());
}

TEST(PetalRelease, SpringsBackOnlyWhenStretchedOrStillGrowing) {
    const struct {
        double scale, drag;
        bool springs;
    } cases[] = {{1, 0, false}, {1, 60, true}, {0.5, 0, true}};
    for (const auto& c : cases) {
        LoosePetals t;
        o_petal* p = t.add(1, c.scale);
        const auto point = pointOn(*p);
        ASSERT_TRUE(point);
        t.press(point->x, point->y);
        t.hold(point->x + c.drag, point->y);
        t.release();
        EXPECT_EQ(p->clicked, 0);
        EXPECT_EQ(p->cx, 0);
        EXPECT_EQ(p->cy, 0);
        EXPECT_EQ(t.world.tweens().exists(p->tw1), c.springs) << c.scale << " " << c.drag;
        EXPECT_EQ(t.world.tweens().exists(p->tw2), c.springs) << c.scale << " " << c.drag;
        // Long enough for both animations to end, so the scales can be compared exactly: a sprung
        // petal is at 1 even if it began at 0.5.
        t.frames(30);
        EXPECT_EQ(p->image_xscale, c.springs ? 1 : c.scale);
        EXPECT_EQ(p->image_yscale, c.springs ? 1 : c.scale);
    }
}

TEST(PetalVerdict, EachPetalThatGoesFlipsOnce) {
    LoosePetals t;
    Globals& g = globals(t.world);
    std::vector<o_petal*> petals{t.add(1), t.add(1), t.add(1)};
    int expected = 0;
    for (o_petal* p : petals) {
        // Setting the alarm by hand to its last frame makes the petal go in the next one, with no
        // grab or drag needed.
        p->alarm[0] = 1;
        t.frames(1);
        // The verdict alternates 1, 0, 1 over the three petals, whereas petals_started is a flag
        // that stays 1.
        expected = 1 - expected;
        EXPECT_EQ(g.loves_you, expected);
        EXPECT_EQ(g.petals_started, 1);
        // Later frames flip nothing.
        t.frames(3);
        EXPECT_EQ(g.loves_you, expected);
    }
}

TEST(PetalVerdict, PetalsGoneWithTheirRoomFlipNothing) {
    testing_support::TestWorld t;
    engine::Room garden;
    garden.name = "garden";
    // This petal leaves through the change of room and not through its alarm, so neither the
    // verdict nor petals_started may move.
    garden.populate = [](engine::World& w) { w.create<o_petal>(0, 0); };
    engine::Room next;
    next.name = "next";
    t.world.addRoom(garden);
    t.world.addRoom(next);
    t.world.start();
    t.world.gotoRoom("next");
    t.frames(1);
    EXPECT_EQ(t.world.count<o_petal>(), 0);
    EXPECT_EQ(globals(t.world).loves_you, 0);
    EXPECT_EQ(globals(t.world).petals_started, 0);
}

}  // namespace
