// How a frame reaches the window: straight into a window smaller than the render surface
// (kept, and drawn again for captures and screenshots), or into the surface when the
// window is larger; and the posed images a software renderer keeps from frame to frame.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/gfx/painter.h"
#include "engine/gfx/pose_cache.h"
#include "engine/gfx/sdl_canvas.h"
#include "sdl_test_support.h"

namespace {

using engine::Camera;
using engine::Colour;
using sdl_test::differing;
using sdl_test::pixelsOf;
using sdl_test::Rgba;

const Camera kRoom{0, 0, 800, 1280};

class Frames : public sdl_test::HeadlessFixture {
protected:
    // A frame with every kind of command: the game's art turned, mirrored, tinted and
    // faded, text, a translucent rectangle and a one-colour image.
    void drawScene(double turn = 0) {
        const engine::Sprite* petal = platform->sprites().find("s_petals_t0_r0");
        const engine::Sprite* centre = platform->sprites().find("s_center_t1");
        const engine::Sprite* block = platform->sprites().find("s_white_block");
        ASSERT_TRUE(petal && centre && block);
        platform->beginFrame(kRoom, Colour::hex(0x203040));
        engine::SdlCanvas& canvas = platform->canvas();
        for (int i = 0; i < 12; ++i)
            canvas.drawSprite(*petal, i % petal->frameCount(), 400, 500, 1, 1, i * 30 + turn,
                              Colour::hex(0xE91E63), 1);
        canvas.drawSprite(*centre, 0, 400, 500, -1.5, 1.5, 10, Colour::hex(0xFFFF00), 0.8);
        canvas.drawSprite(*block, 0, 100, 900, 2, 1, 0, Colour::black(), 0.3);
        canvas.setFont("font1");
        canvas.setColour(Colour::white());
        canvas.setHAlign(engine::HAlign::Center);
        canvas.drawText(400, 100, "Loves you\nNOT");
        canvas.fillRect(600, 1000, 700, 1100, Colour::hex(0x00FF00), 0.5);
        platform->endFrame();
    }
    std::vector<Uint32> surface() {
        return pixelsOf(platform->sdlScreen().readSurface(0, 0, 800, 1280));
    }
    engine::PoseCache& poses() { return *platform->sdlScreen().painter().poseCache(); }
};

TEST_F(Frames, ACaptureIsOnePictureWhicheverWayTheFrameReachedTheWindow) {
    // The fixture's window is smaller than the surface: frames go straight into it.
    drawScene();
    EXPECT_TRUE(platform->sdlScreen().drawsToWindow());
    const std::vector<Uint32> intoWindow = surface();
    ASSERT_EQ(intoWindow.size(), 800u * 1280u);
    // A larger one: frames are drawn into the surface. Either way the capture draws the
    // frame's commands again at one pixel per room unit, to the same picture.
    open({1600, 2560});
    drawScene();
    EXPECT_FALSE(platform->sdlScreen().drawsToWindow());
    EXPECT_EQ(differing(surface(), intoWindow, 0), 0);
}

TEST_F(Frames, TheScreenshotIsTheWindowAsDrawn) {
    // A still scene: from its second frame on, the window shows posed, smooth images, and
    // the screenshot draws the frame again smoothly.
    for (int i = 0; i < 3; ++i) drawScene();
    // A headless window is never presented, so it still holds what was drawn into it.
    const std::vector<Uint32> drawn = pixelsOf(platform->sdlScreen().readOutput());
    const std::vector<Uint32> shot = pixelsOf(platform->sdlScreen().readWindow());
    ASSERT_EQ(drawn.size(), 540u * 960u);
    ASSERT_EQ(shot.size(), drawn.size());
    EXPECT_LT(differing(drawn, shot, 96), int(drawn.size() / 1000));
    EXPECT_LT(differing(drawn, shot, 24), int(drawn.size() / 100));
    // 800 x 1280 in 540 x 960: black bars of 48 pixels above and below, in both.
    for (const auto* pixels : {&drawn, &shot}) {
        EXPECT_EQ((*pixels)[10 * 540 + 270] & 0xFFFFFF, 0u);
        EXPECT_EQ((*pixels)[950 * 540 + 270] & 0xFFFFFF, 0u);
        EXPECT_NE((*pixels)[50 * 540 + 5] & 0xFFFFFF, 0u);
    }
}

TEST_F(Frames, ASpriteLetGoAfterItsFrameStillShowsInACaptureOfThatFrame) {
    // The snapshot deletes the old picture, which the last frame showed, then captures.
    auto square = sdl_test::makeSprite(
        "s_square", 40, 40, 20, 20, [](int, int) { return true; }, platform->renderer());
    platform->beginFrame(kRoom, Colour::black());
    platform->canvas().drawSprite(*square, 0, 300, 300, 1, 1, 0, Colour::hex(0x00FF00), 1);
    platform->endFrame();
    square.reset();
    const Rgba p = surfacePixel(300, 300);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.r, 0);
}

// A run of frames in which things move, turn, fade, come, go and change, over a background
// and still images: the window after each frame, painted whole or only where it changed.
std::vector<std::vector<Uint32>> runOfFrames(engine::SdlPlatform& platform,
                                             std::vector<long long>* painted = nullptr) {
    std::vector<std::vector<Uint32>> shown;
    const engine::Sprite* bg = platform.sprites().find("s_bg_flower");
    const engine::Sprite* petal = platform.sprites().find("s_petals_t0_r0");
    const engine::Sprite* centre = platform.sprites().find("s_center_t1");
    const engine::Sprite* spark = platform.sprites().find("s_mini_firework");
    if (!bg || !petal || !centre || !spark) return shown;
    for (int k = 0; k < 12; ++k) {
        platform.beginFrame(kRoom, k < 10 ? Colour::hex(0x203040) : Colour::hex(0x402030));
        engine::SdlCanvas& canvas = platform.canvas();
        if (k != 8) canvas.drawSprite(*bg, 0, 0, 0, 1, 1, 0, Colour::white(), 1);
        canvas.drawSprite(*petal, 0, 200, 300, 1, 1, 30, Colour::hex(0xE91E63), 1);  // still
        canvas.drawSprite(*petal, 0, 100 + 7.3 * k, 700, 0.8, 0.8, 0, Colour::white(), 1);
        canvas.drawSprite(*centre, 0, 500, 500, -1.2, 1.2, 11.5 * k, Colour::hex(0xFFFF00), 0.8);
        if (k >= 3 && k < 6)
            canvas.drawSprite(*spark, 0, 600, 200 + 10 * k, 1, 1, 0, Colour::white(), 1);
        canvas.setFont("font1");
        canvas.setColour(Colour::hex(0x102030));
        canvas.setHAlign(engine::HAlign::Center);
        canvas.drawText(400, 1000, k < 5 ? "Loves you" : "Loves you NOT");
        canvas.fillRect(50, 1100, 250, 1200, Colour::hex(0x00FF00), 0.1 * (k % 5));
        platform.endFrame();
        // A headless window is never presented, so it holds what was painted into it.
        shown.push_back(pixelsOf(platform.sdlScreen().readOutput()));
        if (painted) painted->push_back(platform.sdlScreen().paintedPixels());
    }
    return shown;
}

TEST_F(Frames, AFramePaintedOnlyWhereItChangedIsTheFramePaintedWhole) {
    ASSERT_TRUE(platform->sdlScreen().paintsChanges()) << "a software renderer's way";
    platform->sdlScreen().paintChanges(false);
    std::vector<long long> changedPixels;
    const auto whole = runOfFrames(*platform);
    open({540, 960});
    const auto changed = runOfFrames(*platform, &changedPixels);
    ASSERT_EQ(whole.size(), 12u);
    ASSERT_EQ(changed.size(), whole.size());
    for (std::size_t k = 0; k < whole.size(); ++k)
        EXPECT_EQ(differing(changed[k], whole[k], 0), 0) << "frame " << k;
    // Painted whole: the first frame, the one without its background and the one after
    // it, and the ones of another colour; the others only a part.
    const engine::Letterbox box = platform->sdlScreen().letterbox();
    const long long area = (long long)std::lround(box.w) * std::lround(box.h);
    for (std::size_t k : {0u, 8u, 9u, 10u}) EXPECT_NEAR(changedPixels[k], area, box.w + box.h) << k;
    for (std::size_t k : {2u, 4u, 6u, 7u, 11u}) EXPECT_LT(changedPixels[k], area / 2) << k;
}

TEST_F(Frames, AStillImageIsPosedFromItsSecondFrameOnAndKeptWhileDrawn) {
    const engine::Sprite* petal = platform->sprites().find("s_petals_t0_r0");
    ASSERT_NE(petal, nullptr);
    auto frame = [&](double x, double angle, double alpha) {
        platform->beginFrame(kRoom, Colour::black());
        platform->canvas().drawSprite(*petal, 0, x, 500, 1, 1, angle, Colour::white(), alpha);
        platform->endFrame();
    };
    frame(400, 30, 1);
    EXPECT_EQ(poses().size(), 0u) << "a pose seen once is drawn directly";
    frame(400, 30, 1);
    EXPECT_EQ(poses().size(), 1u);
    EXPECT_EQ(poses().made(), 1);
    const long long hits = poses().hits();
    // Moving and fading keep the pose; drawn three more times, it is made only once.
    frame(450, 30, 1);
    frame(470, 30, 0.5);
    frame(480, 30, 0.25);
    EXPECT_EQ(poses().made(), 1);
    EXPECT_EQ(poses().hits(), hits + 3);
    // A new angle is a new pose; the old one goes once a frame passes without it.
    frame(480, 31, 1);
    EXPECT_EQ(poses().size(), 0u);
    frame(480, 31, 1);
    EXPECT_EQ(poses().made(), 2);
    EXPECT_EQ(poses().size(), 1u);
}

TEST_F(Frames, AnImageTurningEveryFrameIsNeverPosed) {
    for (int i = 0; i < 10; ++i) drawScene(i * 0.5);
    // The centre, the block and the text stand still; the twelve petals never do.
    EXPECT_LE(poses().size(), 5u);
    EXPECT_LE(poses().made(), 5);
}

TEST_F(Frames, SparksTurningAtTheirOwnRatesShareThePosesOfTheirImage) {
    // Forty sparks of one image, each tinted and turning at a rate of its own, over a
    // narrow range of angles: no exact pose comes twice, but the rounded ones do.
    const engine::Sprite* spark = platform->sprites().find("s_mini_firework");
    ASSERT_NE(spark, nullptr);
    auto frame = [&](int k) {
        platform->beginFrame(kRoom, Colour::hex(0x102030));
        for (int i = 0; i < 40; ++i)
            platform->canvas().drawSprite(*spark, 0, 100 + (i % 8) * 80, 200 + (i / 8) * 150, 1, 1,
                                          20 + i * 0.37 + k * (0.11 + 0.013 * i),
                                          Colour::hex(0x203FF0u * std::uint32_t(i + 1)), 1);
        platform->endFrame();
        return pixelsOf(platform->sdlScreen().readOutput());
    };
    for (int k = 0; k < 4; ++k) frame(k);
    const long long made = poses().made(), hits = poses().hits();
    const std::vector<Uint32> shared = frame(4);
    EXPECT_GE(poses().hits() - hits, 30) << "most sparks drawn from a shared pose";
    EXPECT_LE(poses().made() - made, 3);
    EXPECT_LE(poses().size(), 20u);
    // Tinted as drawn, turned within an eighth of a pixel of their angle.
    platform->sdlScreen().painter().usePoseCache(false);
    const std::vector<Uint32> direct = frame(4);
    EXPECT_LT(differing(direct, shared, 96), int(direct.size() / 1000));
    EXPECT_LT(differing(direct, shared, 24), int(direct.size() / 100));
}

TEST(PoseAngles, ASharedPoseMovesNoPointOfTheImageMoreThanTheLimit) {
    struct Case {
        SDL_FRect dst;
        SDL_FPoint pivot;
    };
    const Case cases[] = {
        {{0, 0, 19, 19}, {9.5f, 9.5f}},    // a spark about its centre
        {{0, 0, 119, 28}, {0, 14}},        // a petal about its base
        {{0, 0, 800, 1280}, {400, 1280}},  // a background about its foot
        {{3.3f, 7.1f, 2, 3}, {-40, -40}},  // a pivot far outside the image
    };
    for (const Case& c : cases) {
        double reach = 0;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
            reach = std::max(reach, std::hypot(x * c.dst.w - c.pivot.x, y * c.dst.h - c.pivot.y));
        for (double angle = -725; angle <= 725; angle += 0.731) {
            const double shared = engine::PoseCache::sharedAngle(angle, c.dst, c.pivot);
            const double moved = std::abs(shared - angle) * std::numbers::pi / 180 * reach;
            EXPECT_LE(moved, engine::PoseCache::kMostShift + 1e-9) << angle;
            EXPECT_NE(std::fmod(shared, 360.0), 0.0) << "a turned image stays turned: " << angle;
        }
        EXPECT_EQ(engine::PoseCache::sharedAngle(360, c.dst, c.pivot), 360);
    }
}

TEST_F(Frames, APosedFrameLooksLikeTheFirst) {
    drawScene();
    const std::vector<Uint32> direct = pixelsOf(platform->sdlScreen().readOutput());
    drawScene();
    drawScene();
    ASSERT_GE(poses().hits(), 14);
    const std::vector<Uint32> posed = pixelsOf(platform->sdlScreen().readOutput());
    // Posed images are smoothed and land within half a pixel: only the odd pixel along
    // an edge may differ by much.
    EXPECT_LT(differing(direct, posed, 96), int(direct.size() / 1000));
    EXPECT_LT(differing(direct, posed, 24), int(direct.size() / 100));
}

TEST_F(Frames, ImagesBatchedIntoTrianglesLookLikeImagesDrawnOneByOne) {
    // GPU renderers batch; the software renderer can too, which makes the two comparable.
    const engine::Sprite* petal = platform->sprites().find("s_petals_t0_r0");
    ASSERT_NE(petal, nullptr);
    engine::Painter& painter = platform->sdlScreen().painter();
    painter.usePoseCache(false);
    platform->sdlScreen().paintChanges(false);  // both frames painted whole, as a GPU's are
    auto frame = [&] {
        const long long calls = painter.drawCalls();
        platform->beginFrame(kRoom, Colour::hex(0x203040));
        for (int i = 0; i < 12; ++i)
            platform->canvas().drawSprite(*petal, 0, 400, 500, i % 3 ? 1 : -1.5, i % 4 ? 1 : -1,
                                          i * 30 + 7, Colour::hex(0x10E020 * (i + 1)),
                                          0.4 + 0.05 * i);
        platform->endFrame();
        return std::pair{pixelsOf(platform->sdlScreen().readOutput()), painter.drawCalls() - calls};
    };
    const auto [single, singleCalls] = frame();
    painter.useBatches(true);
    const auto [batched, batchedCalls] = frame();
    EXPECT_EQ(singleCalls, 12);
    EXPECT_EQ(batchedCalls, 1);
    // Triangles and turned copies sample a pixel or so differently along the edges only.
    EXPECT_LT(differing(single, batched, 96), int(single.size() / 500));
    EXPECT_LT(differing(single, batched, 24), int(single.size() / 100));
    // And a capture of the batched frame is drawn with the same batches.
    EXPECT_EQ(surface().size(), 800u * 1280u);
}

// An opaque image reaching the window's edges to within a fraction of a pixel (as a
// background does on a window of most sizes) covers every pixel: a software renderer
// truncates a rectangle's corner and its size each on its own, which left the frame's
// colour showing in the last row or column, a line of it along the window's edge.
struct EdgeCase {
    const char* name;
    double x, y, xscale, yscale;  // in a view of 720 x 1280 room units
};

const EdgeCase kEdges[] = {
    {"a_fraction_below_the_top", 0, 0.1, 1, (1280 - 0.1) / 1280},
    {"a_fraction_right_of_the_left", 0.1, 0, (720 - 0.1) / 720, 1},
    {"short_of_the_bottom_and_below_the_top", 0, 0.3, 1, (1280 - 0.5) / 1280},
    {"left_of_the_left_and_short_of_the_right", -0.2, 0, 1, 1},
};

class ImageAtTheEdges : public sdl_test::HeadlessFixture,
                        public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ImageAtTheEdges, LeavesNoneOfTheFrameColour) {
    const EdgeCase& e = GetParam();
    const auto block = sdl_test::makeSprite(
        "s_block", 720, 1280, 0, 0, [](int, int) { return true; }, platform->renderer());
    // The first frame draws the image, the second copies its kept pose.
    for (int frame = 0; frame < 2; ++frame) {
        platform->beginFrame(Camera{0, 0, 720, 1280}, Colour::hex(0xFF0000));
        platform->canvas().drawSprite(*block, 0, e.x, e.y, e.xscale, e.yscale, 0, Colour::white(),
                                      1);
        platform->endFrame();
        SDL_Surface* window = platform->sdlScreen().readPainted();
        ASSERT_NE(window, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(window, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(window);
        ASSERT_NE(rgba, nullptr);
        int red = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x)
                if (const Rgba c = sdl_test::pixelOf(rgba, x, y);
                    c.r == 255 && c.g == 0 && c.b == 0 && red++ == 0)
                    firstX = x, firstY = y;
        SDL_FreeSurface(rgba);
        EXPECT_EQ(red, 0) << "frame " << frame << ": the frame's colour at " << firstX << ","
                          << firstY;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, ImageAtTheEdges, ::testing::ValuesIn(kEdges),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
