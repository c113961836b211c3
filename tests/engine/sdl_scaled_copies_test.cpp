// Scaled copies stand in for a still background drawn scaled: the frame they give must be
// the frame a direct draw gives, in its place among the other draws, and a copy must not
// outlive the image's pose.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/draw_list.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/scaled_copies.h"
#include "engine/gfx/target_scope.h"

namespace {

using engine::DrawCommand;
using engine::PixelMap;

constexpr int kW = 320, kH = 256;

// A software renderer into a surface of its own: every pixel can be read back.
class ScaledCopies : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }

    // A w x h image with a gradient so any shift or resampling shows; opaque unless
    // `translucent`, when its alpha falls from top to bottom and one column is clear.
    DrawCommand image(int w, int h, bool translucent = false) {
        std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[std::size_t(y * w + x)] =
                    (!translucent ? 0xFF000000u
                     : x == w / 2 ? 0u
                                  : std::uint32_t(255 - y * 191 / h) << 24) |
                    std::uint32_t(x * 255 / w) << 16 | std::uint32_t(y * 255 / h) << 8 |
                    std::uint32_t((x ^ y) & 0xFF);
        SDL_Texture* t =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        DrawCommand c;
        c.texture = engine::shareTexture(t);
        c.w = w, c.h = h;
        c.opaque = !translucent;
        return c;
    }

    // Paints `commands` through `map` over a grey clear with `painter`, and reads the target.
    std::vector<std::uint32_t> frame(engine::Painter& painter,
                                     const std::vector<DrawCommand>& commands,
                                     const PixelMap& map) {
        SDL_SetRenderDrawColor(renderer_, 90, 90, 90, 255);
        SDL_RenderClear(renderer_);
        for (const DrawCommand& c : commands) painter.paint(c, map);
        painter.endFrame();
        SDL_RenderFlush(renderer_);
        const auto* p = static_cast<const std::uint32_t*>(target_->pixels);
        return {p, p + std::size_t(kW) * kH};
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

PixelMap scaled(double k, double x, double y) {
    PixelMap map;
    map.kx = map.ky = k;
    map.offsetX = x, map.offsetY = y;
    return map;
}

struct Placement {
    const char* name;
    double scale, x, y;
    bool translucent = false;
};

// Whole-pixel placements: the software renderer drawing directly cuts a rectangle to
// whole pixels, where a GPU fills the pixels whose centres it holds; here both agree.
const Placement kPlacements[] = {
    {"shrunk_at_the_corner", 0.5, 0, 0},
    {"shrunk_inside", 0.48, 16, 8},
    {"grown_past_every_edge", 1.5, -40, -30},
    {"shrunk_past_the_left_and_top", 0.5, -60, -50},
    {"with_transparent_pixels_blended_over_the_clear", 0.5, 10, 20, true},
};

class ScaledCopiesPlaced : public ScaledCopies, public ::testing::WithParamInterface<Placement> {};

TEST_P(ScaledCopiesPlaced, GiveTheFrameADirectDrawGives) {
    const Placement& p = GetParam();
    const std::vector<DrawCommand> commands{image(600, 500, p.translucent)};
    const PixelMap map = scaled(p.scale, p.x, p.y);
    engine::Painter direct(renderer_);
    const auto want = frame(direct, commands, map);

    engine::Painter painter(renderer_);
    painter.useScaledCopies(true);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(painter, commands, map), want) << "frame " << i;
    // Made the second frame and copied from then on.
    EXPECT_EQ(painter.scaledCopies()->made(), 1);
    EXPECT_EQ(painter.scaledCopies()->size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Placements, ScaledCopiesPlaced, ::testing::ValuesIn(kPlacements),
                         [](const auto& placed) { return std::string(placed.param.name); });

TEST_F(ScaledCopies, KeepTheirPlaceAmongTheDraws) {
    // A small image batched before the background must stay under it, and one after it on
    // top: the batch goes out before the copy.
    engine::Painter direct(renderer_);
    direct.useBatches(true);
    DrawCommand under = image(20, 20, true), over = image(20, 20, true);
    under.x = under.y = 10;
    over.texture = under.texture;
    over.x = over.y = 150;
    const std::vector<DrawCommand> commands{under, under, image(600, 500), over, over};
    const PixelMap map = scaled(0.5, 0, 0);
    const auto want = frame(direct, commands, map);

    engine::Painter painter(renderer_);
    painter.useBatches(true);
    painter.useScaledCopies(true);
    frame(painter, commands, map);
    EXPECT_EQ(frame(painter, commands, map), want);
    EXPECT_EQ(painter.scaledCopies()->made(), 1);
}

struct NotCopied {
    const char* name;
    bool hole;
    std::uint8_t alpha;
    double angle, scale, x;
};

TEST_F(ScaledCopies, AreMadeOnlyForLargeUprightScaledImagesAtFullAlphaOffPixelCentres) {
    const NotCopied cases[] = {
        {"faded", false, 200, 0, 0.5, 0},
        {"turned", false, 255, 10, 0.5, 0},
        {"at_its_own_size", false, 255, 0, 1, 0},
        {"small", false, 255, 0, 0.2, 0},
        {"an_edge_on_a_pixel_centre", false, 255, 0, 0.5, 0.5},
    };
    for (const NotCopied& c : cases) {
        SCOPED_TRACE(c.name);
        DrawCommand command = image(600, 500, c.hole);
        command.alpha = c.alpha;
        command.angle = c.angle;
        engine::Painter painter(renderer_);
        painter.useScaledCopies(true);
        for (int i = 0; i < 3; ++i) frame(painter, {command}, scaled(c.scale, c.x, 0));
        EXPECT_EQ(painter.scaledCopies()->made(), 0);
    }
}

TEST_F(ScaledCopies, AreLetGoWhenTheImageMovesOrIsNotDrawn) {
    const DrawCommand background = image(600, 500);
    engine::Painter painter(renderer_);
    painter.useScaledCopies(true);
    for (int i = 0; i < 3; ++i) frame(painter, {background}, scaled(0.5, 0, 0));
    ASSERT_EQ(painter.scaledCopies()->size(), 1u);
    // Moving every frame: never the same pose twice, so nothing is made or kept.
    for (int i = 1; i <= 3; ++i) frame(painter, {background}, scaled(0.5, i, 0));
    EXPECT_EQ(painter.scaledCopies()->size(), 0u);
    EXPECT_EQ(painter.scaledCopies()->made(), 1);
    frame(painter, {background}, scaled(0.5, 3, 0));
    EXPECT_EQ(painter.scaledCopies()->size(), 1u);
    frame(painter, {}, scaled(0.5, 3, 0));
    EXPECT_EQ(painter.scaledCopies()->size(), 0u);
}

TEST_F(ScaledCopies, StayForAnImageCountedAsDrawnWithoutBeingDrawn) {
    // Frames whose beginning is copied from a picture of the window count the background
    // as drawn: its copy is still there, not made again, when it is drawn again.
    const DrawCommand background = image(600, 500);
    const PixelMap map = scaled(0.5, 0, 0);
    engine::Painter painter(renderer_);
    painter.useScaledCopies(true);
    for (int i = 0; i < 2; ++i) frame(painter, {background}, map);
    ASSERT_EQ(painter.scaledCopies()->made(), 1);
    for (int i = 0; i < 3; ++i) {
        painter.keep(background, map);
        painter.endFrame();
    }
    EXPECT_EQ(painter.scaledCopies()->size(), 1u);
    frame(painter, {background}, map);
    EXPECT_EQ(painter.scaledCopies()->made(), 1);
    // Counted as drawn before it had a copy, it is copied the first frame it is drawn.
    engine::Painter fresh(renderer_);
    fresh.useScaledCopies(true);
    fresh.keep(background, map);
    fresh.endFrame();
    frame(fresh, {background}, map);
    EXPECT_EQ(fresh.scaledCopies()->made(), 1);
}

TEST_F(ScaledCopies, MadeWhileATextureIsPaintedLeaveItsViewportAndClip) {
    // Painted into a texture through a viewport that lays a corner of the frame on the
    // texture's, and clipped, as a picture of the window is painted: a copy made on the
    // way binds a texture of its own, and what follows must still land where it would.
    DrawCommand over = image(20, 20, true);
    over.x = over.y = 150;
    const std::vector<DrawCommand> commands{image(600, 500), over};
    const PixelMap map = scaled(0.5, 0, 0);
    SDL_Texture* picture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    ASSERT_NE(picture, nullptr);
    const auto paintInto = [&](engine::Painter& painter) {
        std::vector<std::uint32_t> pixels(std::size_t(kW) * kH);
        engine::TargetScope bind(renderer_, picture);
        EXPECT_TRUE(bind.ok());
        SDL_SetRenderDrawColor(renderer_, 90, 90, 90, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect viewport{-30, -20, kW, kH}, clip{40, 30, 200, 150};
        SDL_RenderSetViewport(renderer_, &viewport);
        SDL_RenderSetClipRect(renderer_, &clip);
        for (const DrawCommand& c : commands) painter.paint(c, map);
        painter.endFrame();
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kW * 4);
        return pixels;
    };
    engine::Painter direct(renderer_);
    const auto want = paintInto(direct);
    engine::Painter painter(renderer_);
    painter.useScaledCopies(true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(paintInto(painter), want) << "frame " << i;
    EXPECT_EQ(painter.scaledCopies()->made(), 1);
    SDL_DestroyTexture(picture);
}

TEST_F(ScaledCopies, OfAnImageNothingElseHoldsAreLetGoAtOnce) {
    DrawCommand last = image(600, 500);
    const DrawCommand stem = image(520, 520, true);
    engine::Painter painter(renderer_);
    painter.useScaledCopies(true);
    const PixelMap map = scaled(0.5, 0, 0);
    for (int i = 0; i < 3; ++i) frame(painter, {last, stem}, map);
    ASSERT_EQ(painter.scaledCopies()->size(), 2u);
    // The room goes: its background is held by its copy alone, the stem still by a sprite.
    std::weak_ptr<SDL_Texture> gone = last.texture;
    last.texture.reset();
    painter.letUnheldGo();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(painter.scaledCopies()->size(), 1u);
    // The next room's background in the same place (perhaps at the same address) is drawn
    // directly first, then copied, and gives the direct draw's frame all along.
    const DrawCommand next = image(600, 500);
    engine::Painter direct(renderer_);
    const long long made = painter.scaledCopies()->made();
    for (int i = 0; i < 3; ++i) {
        const auto copied = frame(painter, {next, stem}, map);
        EXPECT_EQ(painter.scaledCopies()->made(), made + (i == 0 ? 0 : 1)) << "frame " << i;
        EXPECT_EQ(copied, frame(direct, {next, stem}, map)) << "frame " << i;
    }
}

}  // namespace
