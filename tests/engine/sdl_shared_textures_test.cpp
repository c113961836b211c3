// The frames of a sprite sharing one texture, where the renderer batches draws of one
// texture: which sprites share, that each frame's region holds its own pixels, and that
// a run of different frames then goes out as one batch that paints what the frames'
// own textures paint.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/baked_image.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/sprite.h"

namespace {

constexpr int kW = 12, kH = 9;

// Frame `k`: a shape of its own (a bar whose place and colour depend on k) inside a
// transparent edge, unless `touchEdge`, when a pixel of the edge is opaque.
engine::BakedImage frameImage(int k, bool touchEdge = false) {
    engine::BakedImage image{kW, kH, std::vector<std::uint8_t>(kW * kH * 4, 0)};
    for (int y = 2; y < kH - 2; ++y)
        for (int x = 1 + k; x < 4 + k && x < kW - 1; ++x) {
            std::uint8_t* p = &image.rgba[(y * kW + x) * 4];
            p[0] = std::uint8_t(40 * k + 30), p[1] = std::uint8_t(200 - 30 * k), p[2] = 90;
            p[3] = std::uint8_t(y == 2 ? 128 : 255);
        }
    if (touchEdge) image.rgba[3] = 255;  // the top-left pixel
    return image;
}

class SharedTextures : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_TRUE(renderer_) << SDL_GetError();
    }
    void TearDown() override {
        sprites_.clear();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        SDL_Quit();
    }

    // A sprite of `frames` frames waiting for textures of the bank's kind.
    const engine::Sprite& sprite(engine::SpriteBank& bank, int frames, bool touchEdge = false) {
        auto s = std::make_unique<engine::Sprite>("s_test", kW, kH, 0, 0);
        for (int k = 0; k < frames; ++k) {
            engine::BakedImage image = frameImage(k, touchEdge && k == frames - 1);
            s->addFrame(image.rgba.data(), kW, kH, kW * 4, nullptr);
            s->keepForTexture(k, std::move(image), renderer_, {}, nullptr, &bank);
        }
        sprites_.push_back(std::move(s));
        return *sprites_.back();
    }

    // The target after painting frames `order` side by side at 1:1, one pixel apart,
    // through a painter that batches; the draw calls it took in `calls`.
    std::vector<std::uint8_t> painted(const engine::Sprite& s, const std::vector<int>& order,
                                      bool flip, long long& calls) {
        SDL_Texture* target =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 64, 32);
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetRenderDrawColor(renderer_, 10, 20, 30, 255);
        SDL_RenderClear(renderer_);
        engine::Painter painter(renderer_);
        painter.useBatches(true);
        engine::PixelMap map;
        map.view = engine::Camera{0, 0, 64, 32};
        for (std::size_t i = 0; i < order.size(); ++i) {
            engine::DrawCommand c;
            c.texture = s.texture(order[i]);
            c.region = s.region(order[i]);
            c.w = kW, c.h = kH;
            c.x = double(i) * (kW + 1), c.y = 3;
            c.flipX = flip;
            painter.paint(c, map);
        }
        painter.flush();
        calls = painter.drawCalls();
        std::vector<std::uint8_t> out(64 * 32 * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), 64 * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
        return out;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};

TEST_F(SharedTextures, OnlySpritesThatSuitShareOne) {
    struct Case {
        const char* what;
        bool bankShares;
        int frames;
        bool touchEdge;
        bool shared;
    };
    const Case cases[] = {
        {"frames of clear edges, where the bank shares", true, 3, false, true},
        {"a bank that does not share", false, 3, false, false},
        {"one frame", true, 1, false, false},
        {"a frame whose edge is drawn on", true, 3, true, false},
    };
    for (const Case& c : cases) {
        engine::SpriteBank bank;
        bank.shareTextures(c.bankShares);
        const engine::Sprite& s = sprite(bank, c.frames, c.touchEdge);
        std::set<SDL_Texture*> textures;
        for (int k = 0; k < c.frames; ++k) {
            ASSERT_TRUE(s.texture(k)) << c.what;
            textures.insert(s.texture(k).get());
            EXPECT_EQ(s.region(k).whole(), !c.shared) << c.what << ", frame " << k;
        }
        EXPECT_EQ(textures.size(), c.shared ? 1u : std::size_t(c.frames)) << c.what;
    }
}

TEST_F(SharedTextures, EachRegionHoldsItsFramesPixelsApartFromTheOthers) {
    engine::SpriteBank bank;
    bank.shareTextures(true);
    const engine::Sprite& s = sprite(bank, 4);
    SDL_Texture* texture = s.texture(0).get();
    int tw = 0, th = 0;
    ASSERT_EQ(SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th), 0);
    std::vector<SDL_Rect> seen;
    for (int k = 0; k < 4; ++k) {
        const engine::TextureRegion& r = s.region(k);
        const SDL_Rect rect{r.x, r.y, r.w, r.h};
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= tw && r.y + r.h <= th) << k;
        EXPECT_EQ(r.w, kW);
        EXPECT_EQ(r.h, kH);
        for (const SDL_Rect& other : seen) {
            // Not touching either: a frame's smoothing reads a texel beyond its edge.
            const SDL_Rect grown{other.x - 1, other.y - 1, other.w + 2, other.h + 2};
            EXPECT_FALSE(SDL_HasIntersection(&rect, &grown)) << k;
        }
        seen.push_back(rect);
        // The region copied out texel for texel is the frame as it was read.
        SDL_Texture* target =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, texture, &rect, nullptr);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        std::vector<std::uint8_t> got(kW * kH * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, got.data(), kW * 4);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
        EXPECT_EQ(got, frameImage(k).rgba) << "frame " << k;
    }
}

TEST_F(SharedTextures, DifferentFramesGoOutAsOneBatchThatPaintsTheSame) {
    const std::vector<int> order{0, 2, 1, 2, 0};
    for (const bool flip : {false, true}) {
        engine::SpriteBank own, shares;
        shares.shareTextures(true);
        const engine::Sprite& apart = sprite(own, 3);
        const engine::Sprite& together = sprite(shares, 3);
        long long apartCalls = 0, togetherCalls = 0;
        const std::vector<std::uint8_t> expected = painted(apart, order, flip, apartCalls);
        const std::vector<std::uint8_t> got = painted(together, order, flip, togetherCalls);
        EXPECT_EQ(apartCalls, 5) << "flip " << flip;
        EXPECT_EQ(togetherCalls, 1) << "flip " << flip;
        // Exactly so upright; flipped, SDL's software renderer blends a flipped copy and a
        // triangle list by different code, which round half-transparent pixels a level
        // apart.
        ASSERT_EQ(got.size(), expected.size());
        int worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(int(got[i]) - int(expected[i])));
        EXPECT_LE(worst, flip ? 1 : 0) << "flip " << flip;
    }
}

}  // namespace
