// The stem: its growth, and the damped spring that carries the head towards a held
// pointer and back to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "flower/o_flower.h"
#include "flower/o_lodyga.h"
#include "shell/depths.h"
#include "tests/flower/flower_fixture.h"

namespace {

using flower_testing::FlowerGame;

constexpr double kSettle = 700.0 / 27.0;

TEST(Stem, GrowsFromATenthForOneSecondThenOpensTheFlower) {
    FlowerGame game(1);
    o_lodyga* stem = game.stem();
    ASSERT_TRUE(stem);
    EXPECT_EQ(stem->x, 498);
    EXPECT_EQ(stem->y, 1518);
    EXPECT_EQ(stem->depth, depths::kStem);
    EXPECT_EQ(stem->image_yscale, 0.1);
    EXPECT_EQ(stem->vecX, -98);
    EXPECT_EQ(stem->vecY, -1018);
    // A touch while growing does nothing and leaves nothing behind.
    for (int i = 0; i < 59; ++i) game.hold(50, 50);
    EXPECT_EQ(stem->unlocked, 0);
    EXPECT_EQ(stem->avx, 0);
    EXPECT_EQ(stem->avy, 0);
    EXPECT_EQ(stem->cvecX, stem->vecX);
    EXPECT_FALSE(game.flower());
    game.release();  // frame 60: the growth ends
    EXPECT_EQ(stem->unlocked, 1);
    EXPECT_EQ(stem->image_yscale, 1);
    ASSERT_TRUE(game.flower());
    EXPECT_EQ(stem->myFlower.get(), game.flower());
    EXPECT_EQ(game.flower()->x, 400);
    EXPECT_EQ(game.flower()->y, 500);
    const o_flower& head = *game.flower();
    EXPECT_GE(head.myNum, 0);
    EXPECT_LE(head.myNum, 2);
    EXPECT_GT(head.numPetals, 0);
}

TEST(Stem, AtRestNothingMoves) {
    FlowerGame game(2);
    game.bloom();
    game.frames(100);
    const o_lodyga& stem = *game.stem();
    EXPECT_EQ(stem.image_xscale, 1);
    EXPECT_EQ(stem.image_yscale, 1);
    EXPECT_EQ(game.flower()->x, 400);
    EXPECT_EQ(game.flower()->y, 500);
}

TEST(Stem, AHeldPointerPullsTheHeadAndTheSpringBringsItBack) {
    // Straight to the side of the tip, or straight above it: the pull stays on one axis.
    const struct {
        double px, py;  // the pointer
        double dx, dy;  // unit direction of the lean
    } cases[] = {{2000, 500, 1, 0}, {-1500, 500, -1, 0}, {400, -3000, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        FlowerGame game(3);
        game.bloom();
        o_lodyga& stem = *game.stem();
        const o_flower& head = *game.flower();
        game.hold(c.px, c.py);
        EXPECT_NEAR(head.x - 400, 7 * c.dx, 1e-9);
        EXPECT_NEAR(head.y - 500, 7 * c.dy, 1e-9);
        for (int i = 0; i < 300; ++i) game.hold(c.px, c.py);
        EXPECT_NEAR(head.x - 400, kSettle * c.dx, 1e-6);
        EXPECT_NEAR(head.y - 500, kSettle * c.dy, 1e-6);
        EXPECT_NEAR(stem.image_xscale, stem.cvecX / stem.vecX, 1e-12);
        EXPECT_NEAR(stem.image_yscale, stem.cvecY / stem.vecY, 1e-12);

        // Let go: through the rest point to about 15.7 beyond it, at rest in frame 6.
        double beyond = 0;
        for (int frame = 1; frame <= 6; ++frame) {
            if (frame == 1)
                game.release();
            else
                game.frames(1);
            const double lean = (head.x - 400) * c.dx + (head.y - 500) * c.dy;
            beyond = std::min(beyond, lean);
            if (frame < 6) {
                EXPECT_NE(lean, 0) << "frame " << frame;
            }
        }
        EXPECT_NEAR(beyond, -15.654, 0.01);
        EXPECT_EQ(head.x, 400);
        EXPECT_EQ(head.y, 500);
        EXPECT_EQ(stem.cvecX, stem.vecX);
        EXPECT_EQ(stem.nvx, 0);
        EXPECT_EQ(stem.avy, 0);
        EXPECT_EQ(stem.image_xscale, 1);
        EXPECT_EQ(stem.image_yscale, 1);
    }
}

TEST(Stem, AnyTouchMovesTheHeadBeyondTheSnap) {
    // Whatever the pointer's direction, the first frame moves the tip 7 units.
    for (int degrees = 0; degrees < 360; degrees += 15) {
        FlowerGame game(4);
        game.bloom();
        const double a = degrees * 3.14159265358979323846 / 180;
        game.hold(400 + 600 * std::cos(a), 500 - 600 * std::sin(a));
        const o_flower& head = *game.flower();
        EXPECT_NEAR(std::hypot(head.x - 400, head.y - 500), 7, 1e-9) << degrees;
    }
}

}  // namespace
