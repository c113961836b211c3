// Sprite geometry: where a placed, scaled and rotated instance is solid, and its box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/gfx/sdl_canvas.h"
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

// What one pass over a frame's pixels finds: the solid box (alpha from 64 on), whether
// every pixel is opaque, and whether all are one colour and alpha.
struct Analysis {
    const char* name;
    int imageW, imageH;                           // the pixels given for a 6 x 4 sprite
    std::function<std::uint32_t(int, int)> rgba;  // 0xRRGGBBAA of pixel (x, y)
    engine::Rect bounds;
    bool opaque, uniform;
    int padding = 0;  // bytes after each row (0xFF, solid if read as a pixel)
};

const Analysis kAnalyses[] = {
    {"uniform_opaque", 6, 4, [](int, int) { return 0x336699FFu; }, {0, 0, 6, 4}, true, true},
    {"uniform_half_alpha", 6, 4, [](int, int) { return 0x33669980u; }, {0, 0, 6, 4}, false, true},
    {"one_colour_differs",
     6,
     4,
     [](int x, int y) { return x == 5 && y == 3 ? 0x336698FFu : 0x336699FFu; },
     {0, 0, 6, 4},
     true,
     false},
    {"one_alpha_short_of_opaque",
     6,
     4,
     [](int x, int y) { return x == 2 && y == 1 ? 0x336699FEu : 0x336699FFu; },
     {0, 0, 6, 4},
     false,
     false},
    {"solid_from_alpha_64",
     6,
     4,
     [](int x, int y) {
         if (x == 1 && y == 2) return 0x00000040u;
         if (x == 4 && y == 1) return 0x00000040u;
         return x == 5 ? 0x0000003Fu : 0u;
     },
     {1, 1, 5, 3},
     false,
     false},
    {"all_clear_is_solid_nowhere", 6, 4, [](int, int) { return 0u; }, {0, 0, 6, 4}, false, true},
    {"smaller_image_is_never_whole",
     3,
     2,
     [](int, int) { return 0x336699FFu; },
     {0, 0, 3, 2},
     false,
     false},
    {"larger_image_is_cut_to_the_sprite",
     8,
     5,
     [](int x, int y) { return x < 6 && y < 4 ? 0x336699FFu : 0u; },
     {0, 0, 6, 4},
     true,
     true},
    {"padded_rows",
     6,
     4,
     [](int x, int y) { return x >= 2 && x < 4 && y >= 1 && y < 3 ? 0x336699FFu : 0u; },
     {2, 1, 4, 3},
     false,
     false,
     8},
};

class FrameAnalysis : public ::testing::TestWithParam<Analysis> {};

TEST_P(FrameAnalysis, FindsTheSolidBoxOpacityAndUniformity) {
    const Analysis& c = GetParam();
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < c.imageH; ++y) {
        for (int x = 0; x < c.imageW; ++x)
            for (int shift = 24; shift >= 0; shift -= 8)
                pixels.push_back(std::uint8_t(c.rgba(x, y) >> shift));
        pixels.insert(pixels.end(), std::size_t(c.padding), 0xFF);
    }
    engine::Sprite sprite("s_probe", 6, 4, 0, 0);
    sprite.addFrame(pixels.data(), c.imageW, c.imageH, c.imageW * 4 + c.padding, nullptr);
    const engine::Rect& m = sprite.maskBounds();
    EXPECT_EQ(m.left, c.bounds.left);
    EXPECT_EQ(m.top, c.bounds.top);
    EXPECT_EQ(m.right, c.bounds.right);
    EXPECT_EQ(m.bottom, c.bounds.bottom);
    EXPECT_EQ(sprite.frame(0).opaque, c.opaque);
    EXPECT_EQ(sprite.frame(0).uniform, c.uniform);
    if (c.uniform) {
        const std::uint32_t first = c.rgba(0, 0);
        EXPECT_EQ(sprite.frame(0).uniformColour,
                  (engine::Colour{std::uint8_t(first >> 24), std::uint8_t(first >> 16),
                                  std::uint8_t(first >> 8)}));
        EXPECT_EQ(sprite.frame(0).uniformAlpha, std::uint8_t(first));
    }
    // Over the sprite: solid where the image has alpha from 64 on, nowhere beyond it.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(sprite.solidAt(0, x + 0.5, y + 0.5),
                      x < c.imageW && y < c.imageH && (c.rgba(x, y) & 0xFF) >= 64)
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameAnalysis, ::testing::ValuesIn(kAnalyses),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

namespace {

TEST(SpriteMask, HoldsEveryPixelAcrossWordsAndRows) {
    // 70 pixels a row: rows and words of the packed mask meet at different places.
    constexpr int kW = 70, kH = 3;
    const auto solid = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2 || x == 63 || x == 64; };
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels.insert(pixels.end(), {9, 9, 9, std::uint8_t(solid(x, y) ? 255 : 0)});
    engine::Sprite sprite("s_long", kW, kH, 0, 0);
    sprite.addFrame(pixels.data(), kW, kH, kW * 4, nullptr);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            EXPECT_EQ(sprite.solidAt(0, x + 0.5, y + 0.5), solid(x, y)) << x << "," << y;
}

// A large image of the bank lets its texture go once it has not been drawn for a while,
// and is read from its file again, the same picture, when it is drawn next.
class LargeImages : public sdl_test::HeadlessFixture {
protected:
    std::vector<std::uint32_t> drawn(const engine::Sprite& sprite) {
        platform->beginFrame(engine::Camera{0, 0, 800, 1280}, engine::Colour::black());
        platform->canvas().drawSprite(sprite, 0, 0, 0, 1, 1, 0, engine::Colour::white(), 1);
        platform->endFrame();
        std::vector<std::uint32_t> out;
        SDL_Surface* s = platform->sdlScreen().readSurface(0, 0, 800, 1280);
        for (int y = 0; s && y < s->h; y += 7)
            for (int x = 0; x < s->w; x += 7) {
                const sdl_test::Rgba p = sdl_test::pixelOf(s, x, y);
                out.push_back(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 |
                              std::uint32_t(p.b));
            }
        SDL_FreeSurface(s);
        return out;
    }
    // One frame drawing `sprites` in turn, without reading it back.
    void frameOf(std::initializer_list<const engine::Sprite*> sprites) {
        platform->beginFrame(engine::Camera{0, 0, 800, 1280}, engine::Colour::black());
        for (const engine::Sprite* sprite : sprites)
            platform->canvas().drawSprite(*sprite, 0, 0, 0, 1, 1, 0, engine::Colour::white(), 1);
        platform->endFrame();
    }
    void idle(long long frames) {
        for (long long i = 0; i < frames; ++i) {
            platform->beginFrame(engine::Camera{0, 0, 800, 1280}, engine::Colour::black());
            platform->endFrame();
        }
    }
};

TEST_F(LargeImages, LetTheirTexturesGoWhenNotDrawnAndComeBackTheSame) {
    platform->finishStarting();
    const engine::Sprite* bg = platform->sprites().find("s_bg_flower");
    const engine::Sprite* petal = platform->sprites().find("s_petals_t0_r0");
    ASSERT_TRUE(bg && petal);
    ASSERT_GE(std::size_t(bg->width()) * bg->height() * 4, engine::SpriteBank::kLargeBytes);
    const std::vector<std::uint32_t> first = drawn(*bg);
    std::weak_ptr<SDL_Texture> held = bg->texture(0);
    std::weak_ptr<SDL_Texture> small = petal->texture(0);
    ASSERT_FALSE(held.expired());
    idle(engine::SpriteBank::kIdleFrames / 2);
    EXPECT_FALSE(held.expired()) << "drawn a moment ago";
    idle(2 * engine::SpriteBank::kIdleFrames);
    EXPECT_TRUE(held.expired()) << "not drawn for a while: let go";
    EXPECT_FALSE(small.expired()) << "small images keep theirs";
    EXPECT_EQ(drawn(*bg), first);
    EXPECT_TRUE(bg->solidAt(0, 400, 640)) << "the mask stays";
}

// A room opening on its background while the last room's is still held: reading the new
// one lets the old one go at once, and two drawn in one frame both stay.
TEST_F(LargeImages, OneReadAgainLetsGoOfThoseNotDrawnInItsFrame) {
    platform->finishStarting();
    const engine::Sprite* name = platform->sprites().find("s_bg_name_color");
    const engine::Sprite* flower = platform->sprites().find("s_bg_flower");
    ASSERT_TRUE(name && flower);
    const std::vector<std::uint32_t> flowerFirst = drawn(*flower);
    const std::vector<std::uint32_t> nameFirst = drawn(*name);
    std::weak_ptr<SDL_Texture> nameHeld = name->texture(0);
    idle(2 * engine::SpriteBank::kIdleFrames);  // both let go
    ASSERT_TRUE(nameHeld.expired());

    // Asking for a texture counts as drawing it in the frame to come.
    nameHeld = name->texture(0);
    frameOf({name});
    frameOf({flower});  // read again: the name screen's, drawn a frame ago, goes
    idle(1);            // the frame before's commands let go of theirs
    EXPECT_TRUE(nameHeld.expired()) << "kept beside the one read again";

    const std::weak_ptr<SDL_Texture> flowerHeld = flower->texture(0);
    frameOf({flower, name});  // name read again; flower, drawn before it in its frame, stays
    EXPECT_FALSE(flowerHeld.expired());
    EXPECT_EQ(drawn(*flower), flowerFirst);
    EXPECT_EQ(drawn(*name), nameFirst);
}

}  // namespace
