// The small moving decorations: bursts, shells and sparks, the plucking hint and the
// drifting background petals.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/gfx/recording_canvas.h"
#include "engine/gfx/sprite.h"
#include "flower/o_back_petal.h"
#include "flower/o_firework.h"
#include "flower/o_mini_firework.h"
#include "flower/o_small_firework.h"
#include "flower/o_tutorial.h"
#include "shell/depths.h"
#include "tests/flower/flower_fixture.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::TestWorld;

// The expected path is rebuilt beside the particle with the same operations in the same order:
// move by the old speed, then add 1 to vy and scale vx by 0.98. Damping or gravity applied before
// the move would already differ in the first frame; from vx 10 the particle must go to 110, not
// 109.8.
TEST(Particles, GravityAndHorizontalDamping) {
    const struct { double vx, vy; } cases[] = {{10, -5}, {-7, 3}, {0, 0}, {0.5, -30}};
    for (const auto& c : cases) {
        TestWorld t;
        o_mini_firework* p = t.world.create<o_mini_firework>(100, 200);
        p->vx = c.vx, p->vy = c.vy, p->rot_inc = 2.5;
        double x = 100, y = 200, vx = c.vx, vy = c.vy;
        for (int n = 1; n <= 20; ++n) {
            t.frames(1);
            x += vx, y += vy;
            vy += 1, vx *= 0.98;
            ASSERT_DOUBLE_EQ(p->x, x);
            ASSERT_DOUBLE_EQ(p->y, y);
            ASSERT_DOUBLE_EQ(p->vy, vy);
            ASSERT_DOUBLE_EQ(p->vx, vx);
            // The turn is neither damped nor accelerated, so after n frames the angle is n times
            // rot_inc, 50 degrees at frame 20.
            ASSERT_DOUBLE_EQ(p->image_angle, 2.5 * n);
            // Damping never turns the particle round.
            ASSERT_TRUE(c.vx == 0 ? p->vx == 0 : std::signbit(p->vx) == std::signbit(c.vx));
        }
    }
}

// The limit is strict and is tested after the move: y of exactly 1500 survives. From 1499 with vy
// 1 the first frame lands on 1500 and the second, with vy now 2, on 1502, which ends it. From 1400
// with vy 101 the first frame already gives 1501.
TEST(Particles, GoOnlyOnceBelowFifteenHundred) {
    const struct {
        double y, vy;
        int framesAlive;  // frames after which it still exists
    } cases[] = {{1499, 1, 1}, {1500, 0, 1}, {1500, 1, 0}, {1400, 99, 1}, {1400, 101, 0}};
    for (const auto& c : cases) {
        TestWorld t;
        // A Ref is kept rather than a plain pointer because the particle is asked about after it
        // has gone, when the Ref turns false.
        const engine::Ref<o_mini_firework> p = t.world.create<o_mini_firework>(0, c.y);
        p->vy = c.vy;
        t.frames(c.framesAlive);
        EXPECT_TRUE(p) << c.y << " " << c.vy;
        t.frames(1);
        EXPECT_FALSE(p) << c.y << " " << c.vy;
    }
}

TEST(Particles, AShellFallingPastTheFloorMakesNoSparks) {
    TestWorld t;
    const engine::Ref<o_small_firework> shell = t.world.create<o_small_firework>(300, 640);
    shell->vx = 0, shell->vy = 20;
    // The fuse is longer than the fall, so the floor must win: the shell passes 1500 in frame 27,
    // three frames before the alarm would fire.
    shell->alarm[0] = 30;
    t.frames(26);
    ASSERT_TRUE(shell);
    // Shells fall like sparks: 640 + 26 x 20 + (0 + 1 + ... + 25) = 640 + 520 + 325 = 1485. The
    // speed is then 46, so the next frame reaches 1531.
    EXPECT_EQ(shell->y, 1485);
    t.frames(1);
    EXPECT_FALSE(shell);
    // Running on to frame 37 takes the test past frame 30, where the fuse would have burst a shell
    // that was still there.
    t.frames(10);
    EXPECT_EQ(t.world.count<o_mini_firework>(), 0);
}

TEST(Particles, ASparkThrownUpRisesTwentyFramesThenHangsOneThenFalls) {
    TestWorld t;
    o_mini_firework* p = t.world.create<o_mini_firework>(0, 1000);
    p->vy = -20;
    std::vector<double> ys;
    for (int i = 0; i < 23; ++i) {
        t.frames(1);
        ys.push_back(p->y);
    }
    // The steps are 20, 19, ... 1, which add up to 210. ys[19] is the height after frame 20, since
    // the list starts with frame 1.
    EXPECT_EQ(ys[19], 790);  // 210 up after 20 frames
    for (int i = 1; i < 20; ++i) EXPECT_LT(ys[i], ys[i - 1]);
    // Gravity has brought vy to 0 by now, so frame 21 moves nothing; frame 22 is the first with a
    // step of 1 downwards.
    EXPECT_EQ(ys[20], ys[19]);
    EXPECT_GT(ys[21], ys[20]);
}

TEST(Fireworks, ABurstThrowsTenShellsAndGoes) {
    TestWorld t(31);
    const engine::Ref<o_firework> burst = t.world.create<o_firework>(250, 300);
    int shells = 0;
    std::set<double> fuses;
    // No frame has run yet, so the shells come from the burst's creation and still lie on its spot
    // with their starting speeds and full fuses.
    t.world.each<o_small_firework>([&](o_small_firework& s) {
        ++shells;
        EXPECT_EQ(s.x, 250);
        EXPECT_EQ(s.y, 300);
        const double speed = std::hypot(s.vx, s.vy);
        // Speeds are dealt as whole numbers from 10 to 20; splitting one into vx and vy and
        // joining them again costs some rounding, hence the tolerance.
        EXPECT_NEAR(speed, std::round(speed), 1e-9);
        EXPECT_GE(speed, 10 - 1e-9);
        EXPECT_LE(speed, 20 + 1e-9);
        EXPECT_EQ(s.image_blend.r, 255);
        EXPECT_GE(s.alarm[0], 10);
        EXPECT_LE(s.alarm[0], 30);
        EXPECT_LT(std::abs(s.rot_inc), 5);
        EXPECT_EQ(s.depth, depths::kFirework);
        fuses.insert(s.alarm[0]);
    });
    EXPECT_EQ(shells, o_firework::kShells);
    // One shared fuse would burst all shells together, so at least two different lengths must turn
    // up with this seed.
    EXPECT_GT(fuses.size(), 1u);
    t.frames(1);
    EXPECT_FALSE(burst);
}

TEST(Fireworks, AShellsFuseBurstsItIntoFiftySparksOfTheirOwnColours) {
    TestWorld t(32);
    const engine::Ref<o_small_firework> shell = t.world.create<o_small_firework>(400, 300);
    // An alarm set to 1 fires in the very next frame, so this stands for a fuse that has burnt
    // down.
    shell->alarm[0] = 1;
    shell->image_blend = engine::Colour::hex(0x0000FF);
    shell->vx = 7, shell->vy = -3;
    t.frames(1);
    EXPECT_FALSE(shell);
    int sparks = 0;
    t.world.each<o_mini_firework>([&](o_mini_firework& s) {
        ++sparks;
        EXPECT_EQ(s.image_blend.r, 255);
        EXPECT_EQ(s.sprite->name(), "s_mini_firework");
        // Thrown from the shell's spot; one step of flight done since.
        const double vx0 = s.vx / 0.98, vy0 = s.vy - 1;
        // The spark's first step is undone above by dividing by 0.98 and taking off 1. Starting
        // from 400, 300 also shows that the alarm fires before the shell moves by its own 7, -3.
        EXPECT_NEAR(s.x, 400 + vx0, 1e-9);
        EXPECT_NEAR(s.y, 300 + vy0, 1e-9);
        const double speed = std::hypot(vx0, vy0);
        // The range also rules out sparks that inherit the shell's speed, as adding 7, -3 would
        // push some of fifty outside 10 to 20.
        EXPECT_GE(speed, 10 - 1e-9);
        EXPECT_LE(speed, 20 + 1e-9);
    });
    EXPECT_EQ(sparks, o_small_firework::kSparks);
}

TEST(Hint, HiddenThirtyFramesThenSlidesInAFortyFrameCycle) {
    TestWorld t;
    flower_testing::addEmptyRoom(t.world);
    o_tutorial* hint = t.world.create<o_tutorial>(100, 200);
    // The tint is set only to show that it has no effect: the hint must still be drawn in white.
    hint->image_blend = engine::Colour::hex(0xFF0000);
    EXPECT_EQ(hint->depth, depths::kTutorial);
    for (int frame = 1; frame <= 90; ++frame) {
        t.frames(1);
        // The offset runs while the hint is hidden, so it first appears at 150, in frame 30, and
        // wraps to 0 in frames 40 and 80.
        EXPECT_EQ(hint->xpos, (5 * frame) % 200) << frame;
        EXPECT_EQ(hint->visible, frame >= 30) << frame;
        engine::RecordingCanvas canvas;
        t.world.draw(canvas);
        const auto drawn = canvas.spritesNamed("s_tutorial");
        ASSERT_EQ(drawn.size(), frame >= 30 ? 1u : 0u) << frame;
        if (frame >= 30) {
            EXPECT_EQ(drawn[0].x, 100 + hint->xpos);
            EXPECT_EQ(drawn[0].y, 200);
            EXPECT_EQ(drawn[0].colour, engine::Colour::white());
        }
    }
}

TEST(BackPetal, ShrinksDriftingThenRestsForGood) {
    TestWorld t(41);
    o_back_petal* p = t.world.create<o_back_petal>(300, 300);
    p->image_xscale = 1.5;
    p->image_yscale = 1.999;
    p->slidex = 0.5, p->slidey = -0.25, p->rotation_inc = 1.5;
    int shrinking = 0;
    double lastX = p->x;
    for (int frame = 1; frame <= 80; ++frame) {
        const double before = p->image_yscale;
        t.frames(1);
        if (p->image_yscale < before) {
            ++shrinking;
            EXPECT_NE(p->x, lastX);
        }
        lastX = p->x;
    }
    // Both scales lose 0.03 a frame until the y scale is no longer above 1: 1.999 - 33 x 0.03 =
    // 1.009 still shrinks, and the 34th step gives 0.979. The x scale passes 1 much earlier and
    // doesn't stop it.
    EXPECT_EQ(shrinking, 34);
    EXPECT_NEAR(p->image_yscale, 0.979, 1e-9);
    EXPECT_NEAR(p->image_xscale, 0.48, 1e-9);
    EXPECT_EQ(p->slidex, 0);
    EXPECT_EQ(p->slidey, 0);
    EXPECT_EQ(p->rotation_inc, 0);
    const double x = p->x, y = p->y, angle = p->image_angle;
    t.frames(20);
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->y, y);
    EXPECT_EQ(p->image_angle, angle);
}

TEST(BackPetal, EveryPetalShrinksForThirtyFourToFiftyFrames) {
    TestWorld t(42);
    std::vector<o_back_petal*> petals;
    for (int i = 0; i < 300; ++i) petals.push_back(t.world.create<o_back_petal>(400, 600));
    // These are the values fresh from creation, before any frame. The plain pointers are used
    // again after the frames below, which relies on petals never being destroyed when they come to
    // rest.
    for (o_back_petal* p : petals) {
        EXPECT_GE(p->image_xscale, 1.5);
        EXPECT_LT(p->image_xscale, 2.0);
        EXPECT_GE(std::abs(p->rotation_inc), 0.5);
        EXPECT_LT(std::abs(p->rotation_inc), 2.0);
        EXPECT_LT(std::abs(p->slidex), 1);
        EXPECT_EQ(p->image_alpha, 0.1);
        EXPECT_EQ(p->image_speed, 0);
    }
    std::vector<int> shrinking(petals.size(), 0);
    // Sixty frames outlast the longest allowed shrink of 50, so no count is cut short by the end
    // of the loop.
    for (int frame = 0; frame < 60; ++frame) {
        std::vector<double> before;
        for (o_back_petal* p : petals) before.push_back(p->image_xscale);
        t.frames(1);
        for (std::size_t i = 0; i < petals.size(); ++i)
            shrinking[i] += petals[i]->image_xscale < before[i];
    }
    int low = 99, high = 0;
    for (int n : shrinking) low = std::min(low, n), high = std::max(high, n);
    EXPECT_GE(low, 34);
    EXPECT_LE(high, 50);
    // With 300 petals both ends of the range must nearly be met; otherwise a fixed shrink time
    // between 34 and 50 would pass too.
    EXPECT_LE(low, 36);
    EXPECT_GE(high, 48);
}

TEST(BackPetal, TheRoomsHoldAHandfulFaintBehindEverything) {
    TestWorld t;
    flower_testing::addEmptyRoom(t.world);
    place_back_petals(t.world);
    const int n = t.world.count<o_back_petal>();
    EXPECT_GE(n, 8);
    EXPECT_LE(n, 12);
    std::set<int> frames;
    t.world.each<o_back_petal>([&](o_back_petal& p) {
        EXPECT_GT(p.depth, depths::kController);
        EXPECT_GT(p.depth, depths::kStem);
        EXPECT_EQ(p.image_alpha, 0.1);
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 800);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 1280);
        // A failed ASSERT leaves only this call of the lambda, before frameIndex() is used on a
        // petal without a sprite; the remaining petals are still visited.
        ASSERT_TRUE(p.sprite);
        frames.insert(p.frameIndex());
    });
    EXPECT_GT(frames.size(), 1u);
    // The frames stay while they drift.
    t.frames(10);
    std::set<int> later;
    t.world.each<o_back_petal>([&](o_back_petal& p) { later.insert(p.frameIndex()); });
    EXPECT_EQ(later, frames);
}

}  // namespace
