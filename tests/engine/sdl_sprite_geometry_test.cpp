// Sprite geometry: where a placed, scaled and rotated instance is solid, and its box.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/gfx/sprite.h"
#include "sdl_test_support.h"
#include "tests/support/test_world.h"

namespace {

constexpr double kR = std::numbers::sqrt2 / 2;  // cos and sin of 45 degrees

struct Probe : engine::Instance {
    ENGINE_KIND(probe)
};

// 20 x 10 image, origin (0, 5): solid only in its top-right quarter (x 10..19, y 0..4),
// so a turn, a mirror or a flip each move the solid part somewhere else.
std::unique_ptr<engine::Sprite> quarterSprite(SDL_Renderer* renderer = nullptr) {
    return sdl_test::makeSprite(
        "s_quarter", 20, 10, 0, 5, [](int x, int y) { return x >= 10 && y < 5; }, renderer);
}

struct Pose {
    const char* name;
    double xscale, yscale, angle;
    std::vector<std::pair<double, double>> inside, outside;  // offsets from the instance
    engine::Rect box;                                        // relative to the instance
};

// Points kept at least 1 unit away from every edge of the solid part.
const Pose kPoses[] = {
    {"plain",
     1,
     1,
     0,
     {{15, -2}, {11, -4}, {19, -1}},
     {{5, -2}, {15, 2}, {-15, -2}, {25, -2}},
     {10, -5, 20, 0}},
    {"turned_90",
     1,
     1,
     90,
     {{-2, -15}, {-4, -11}},
     {{2, -15}, {15, -2}, {-2, 15}, {-2, -5}},
     {-5, -20, 0, -10}},
    {"turned_minus_90", 1, 1, -90, {{2, 15}, {4, 11}}, {{-2, 15}, {2, -15}}, {0, 10, 5, 20}},
    {"turned_180", 1, 1, 180, {{-15, 2}}, {{15, -2}, {-15, -2}}, {-20, 0, -10, 5}},
    {"turned_450", 1, 1, 450, {{-2, -15}}, {{2, -15}}, {-5, -20, 0, -10}},
    {"turned_45",
     1,
     1,
     45,
     {{15 * kR - 2 * kR, -15 * kR - 2 * kR}},
     {{15 * kR + 2 * kR, -15 * kR + 2 * kR}, {15, -2}},
     {5 * kR, -25 * kR, 20 * kR, -10 * kR}},
    {"scaled_2", 2, 2, 0, {{30, -4}, {38, -8}}, {{15, -4}, {30, 4}, {42, -4}}, {20, -10, 40, 0}},
    {"mirrored", -1, 1, 0, {{-15, -2}}, {{15, -2}, {-5, -2}, {-15, 2}}, {-20, -5, -10, 0}},
    {"flipped", 1, -1, 0, {{15, 2}}, {{15, -2}}, {10, 0, 20, 5}},
    {"mirrored_2_turned_90", -2, 2, 90, {{-4, 30}}, {{-4, -30}, {4, 30}}, {-10, 20, 0, 40}},
};

class SpriteGeometry : public ::testing::TestWithParam<Pose> {
protected:
    testing_support::TestWorld t;
    std::unique_ptr<engine::Sprite> sprite = quarterSprite();
    Probe* place(const Pose& pose) {
        Probe* p = t.world.create<Probe>(100, 200);
        p->sprite = sprite.get();
        p->image_xscale = pose.xscale;
        p->image_yscale = pose.yscale;
        p->image_angle = pose.angle;
        return p;
    }
};

TEST_P(SpriteGeometry, HitTestFollowsTheMask) {
    const Pose& pose = GetParam();
    const Probe* p = place(pose);
    for (const auto& [dx, dy] : pose.inside)
        EXPECT_TRUE(p->containsPoint(100 + dx, 200 + dy)) << dx << "," << dy;
    for (const auto& [dx, dy] : pose.outside)
        EXPECT_FALSE(p->containsPoint(100 + dx, 200 + dy)) << dx << "," << dy;
}

TEST_P(SpriteGeometry, BoxHoldsTheSolidPart) {
    const Pose& pose = GetParam();
    const Probe* p = place(pose);
    engine::Rect box;
    ASSERT_TRUE(p->bbox(box));
    EXPECT_NEAR(box.left, 100 + pose.box.left, 1e-9);
    EXPECT_NEAR(box.top, 200 + pose.box.top, 1e-9);
    EXPECT_NEAR(box.right, 100 + pose.box.right, 1e-9);
    EXPECT_NEAR(box.bottom, 200 + pose.box.bottom, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Poses, SpriteGeometry, ::testing::ValuesIn(kPoses),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SpriteGeometryEdges, ZeroScaleAndNoSpriteHitNothing) {
    testing_support::TestWorld t;
    auto sprite = quarterSprite();
    Probe* p = t.world.create<Probe>(0, 0);
    engine::Rect box;
    EXPECT_FALSE(p->bbox(box));
    EXPECT_FALSE(p->containsPoint(15, -2));
    p->sprite = sprite.get();
    p->image_xscale = 0;
    EXPECT_FALSE(p->containsPoint(0, -2));
}

TEST(SpriteGeometryEdges, MaskComesFromAlphaAndSizeFromTheSurface) {
    auto sprite = quarterSprite();
    EXPECT_EQ(sprite->width(), 20);
    EXPECT_EQ(sprite->height(), 10);
    ASSERT_EQ(sprite->frameCount(), 1);
    EXPECT_EQ(sprite->texture(0), nullptr);  // no renderer, no texture
    EXPECT_TRUE(sprite->solidAt(0, 10, 0));
    EXPECT_TRUE(sprite->solidAt(0, 19.9, 4.9));
    EXPECT_FALSE(sprite->solidAt(0, 9.9, 0));
    EXPECT_FALSE(sprite->solidAt(0, 10, 5));
    EXPECT_FALSE(sprite->solidAt(0, 20, 0));
    EXPECT_FALSE(sprite->solidAt(0, -0.1, 0));
    const engine::Rect& m = sprite->maskBounds();
    EXPECT_EQ(m.left, 10);
    EXPECT_EQ(m.top, 0);
    EXPECT_EQ(m.right, 20);
    EXPECT_EQ(m.bottom, 5);
}

}  // namespace
