// The box the painter gives a command (Painter::bounds) holds every pixel the command
// paints, however the image is turned, mirrored or scaled: captures leave out what it
// says misses them, so a box too small would cut pieces out of a picture.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/sdl_canvas.h"
#include "sdl_test_support.h"

namespace {

using engine::Camera;
using engine::Colour;

// Keeps what the canvas hands over.
class Recorder : public engine::DrawSink {
public:
    void draw(engine::DrawCommand command) override { commands.push_back(std::move(command)); }
    std::vector<engine::DrawCommand> commands;
};

struct Pose {
    const char* name;
    const char* sprite;
    double xscale, yscale, angle;
};

const Pose kPoses[] = {
    {"upright", "s_petals_t0_r0", 1, 1, 0},
    {"turned_a_little", "s_petals_t0_r0", 1, 1, 7},
    {"turned_a_quarter", "s_petals_t0_r0", 1, 1, 90},
    {"turned_back", "s_petals_t0_r0", 1, 1, -135},
    {"turned_past_a_whole_turn", "s_petals_t1_r0", 1, 1, 412.5},
    {"mirrored_and_turned", "s_petals_t2_r0", -1.3, 0.7, 33},
    {"upside_down", "s_petals_t2_r1", 0.8, -1.6, 250},
    {"shrunk", "s_center_t1", 0.05, 0.05, 10},
    {"stretched", "s_white_block", 3, 1.5, 0},
};

class PainterBounds : public sdl_test::HeadlessFixture,
                      public ::testing::WithParamInterface<Pose> {};

TEST_P(PainterBounds, HoldEveryPixelTheCommandPaints) {
    const Pose& p = GetParam();
    const engine::Sprite* sprite = platform->sprites().find(p.sprite);
    ASSERT_NE(sprite, nullptr);
    const Camera room{0, 0, 800, 1280};
    Recorder recorder;
    engine::SdlCanvas& canvas = platform->canvas();
    canvas.drawInto(&recorder);
    canvas.drawSprite(*sprite, 0, 400.3, 600.6, p.xscale, p.yscale, p.angle, Colour::white(), 1);
    canvas.drawInto(&platform->sdlScreen());
    ASSERT_EQ(recorder.commands.size(), 1u);

    platform->beginFrame(room, Colour::black());
    platform->sdlScreen().draw(recorder.commands[0]);
    platform->endFrame();
    SDL_Surface* s = platform->sdlScreen().readSurface(0, 0, 800, 1280);
    ASSERT_NE(s, nullptr);
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const sdl_test::Rgba c = sdl_test::pixelOf(s, x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    SDL_FreeSurface(s);
    ASSERT_LE(left, right) << "the command painted nothing";
    const SDL_Rect box =
        engine::Painter::bounds(recorder.commands[0], engine::mapOnto(room, 800, 1280));
    EXPECT_LE(box.x, left);
    EXPECT_LE(box.y, top);
    EXPECT_GE(box.x + box.w, right + 1);
    EXPECT_GE(box.y + box.h, bottom + 1);
    // And no more than a turned image's rectangle can reach: a box far too large would
    // make captures paint what misses them.
    const double reach =
        std::abs(sprite->width() * p.xscale) + std::abs(sprite->height() * p.yscale);
    EXPECT_LE(box.w, reach + 8);
    EXPECT_LE(box.h, reach + 8);
}

INSTANTIATE_TEST_SUITE_P(Poses, PainterBounds, ::testing::ValuesIn(kPoses),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PainterBoundsOf, RectanglesAndCommandsThatPaintNothing) {
    const engine::PixelMap map = engine::mapOnto(Camera{100, 50, 400, 640}, 800, 1280);
    engine::DrawCommand fill;
    fill.kind = engine::DrawCommand::Kind::Fill;
    fill.x = 300, fill.y = 700, fill.x2 = 200, fill.y2 = 600;  // corners in any order
    const SDL_Rect box = engine::Painter::bounds(fill, map);
    EXPECT_LE(box.x, 200);  // room (200, 600) lands on surface pixel (200, 1100)
    EXPECT_LE(box.y, 1100);
    EXPECT_GE(box.x + box.w, 400);
    EXPECT_GE(box.y + box.h, 1300);
    fill.alpha = 0;
    EXPECT_EQ(engine::Painter::bounds(fill, map).w, 0);
    engine::DrawCommand image;  // no texture
    image.w = image.h = 10;
    EXPECT_EQ(engine::Painter::bounds(image, map).w, 0);
}

}  // namespace
