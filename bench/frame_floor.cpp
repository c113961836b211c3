// The floor of a frame on the render path in use: one window-sized picture copied into
// the window and presented, nothing else, which is what any SDL program pays for each
// frame it shows (tools/bench/frames.sh sets every scene's frame against it).
//
// Beside it, the least a frame of the fireworks can cost any SDL program: the same copy
// with the peak's 500 sparks blended over it, each the game's spark image at the size it
// is shown, upright and in place (nothing turned, nothing moved, no pose to make):
// `floor/Sparks` untinted, `floor/SparksTinted` each in a colour of its own, as the
// game's are. Where these alone cost more than twice the floor, so does the scene.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/bench_game.h"
#include "engine/gfx/sprite.h"
#include "shell/room_size.h"

namespace {

// One window-sized texture with something in it, in case a driver skips a texture of one
// colour.
SDL_Texture* windowPicture(SDL_Renderer* r) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Texture* picture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!picture) bench::die(std::string("no window-sized texture: ") + SDL_GetError());
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                0xFF000000u | std::uint32_t(x * 255 / w) << 16 | std::uint32_t(y * 255 / h) << 8;
    SDL_UpdateTexture(picture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    return picture;
}

void BM_FloorPresent(benchmark::State& state) {
    SDL_Renderer* r = bench::sharedGame().platform().renderer();
    SDL_Texture* picture = windowPicture(r);
    for (auto _ : state) {
        SDL_RenderCopy(r, picture, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(picture);
}

// The spark's image at the size it is shown, made once: copied one to one, it is not
// scaled as it is drawn.
SDL_Texture* shownSpark(SDL_Renderer* r, const engine::Sprite& spark, int size) {
    const engine::SharedTexture& texture = spark.texture(0);
    if (!texture) bench::die("no spark texture");
    const engine::TextureRegion& region = spark.region(0);
    const SDL_Rect src{region.x, region.y, region.w, region.h};
    SDL_Texture* image =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size, size);
    if (!image) bench::die(std::string("no spark-sized texture: ") + SDL_GetError());
    SDL_SetRenderTarget(r, image);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // The game's own texture: its blending and sampling are put back for the scenes.
    SDL_ScaleMode sampling = SDL_ScaleModeNearest;
    SDL_BlendMode blending = SDL_BLENDMODE_BLEND;
    SDL_GetTextureScaleMode(texture.get(), &sampling);
    SDL_GetTextureBlendMode(texture.get(), &blending);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    SDL_RenderCopy(r, texture.get(), region.whole() ? nullptr : &src, nullptr);
    SDL_RenderFlush(r);  // queued, the copy would read the sampling when it runs
    SDL_SetTextureScaleMode(texture.get(), sampling);
    SDL_SetTextureBlendMode(texture.get(), blending);
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetTextureBlendMode(image, SDL_BLENDMODE_BLEND);
    return image;
}

void floorWithSparks(benchmark::State& state, bool tinted) {
    bench::BenchGame& game = bench::sharedGame();
    SDL_Renderer* r = game.platform().renderer();
    const engine::Sprite* spark = game.platform().sprites().find("s_mini_firework");
    if (!spark) bench::die("no spark image");
    SDL_Texture* picture = windowPicture(r);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    // The room fitted into the window, as the game fits it; ten bursts of fifty sparks
    // spread as the peak's are, in colours of red with any green and blue.
    const double scale = std::min(double(w) / kRoomWidth, double(h) / kRoomHeight);
    const int size = std::max(1, int(std::lround(spark->width() * scale)));
    SDL_Texture* image = shownSpark(r, *spark, size);
    struct Placed {
        SDL_Rect at;
        Uint8 g, b;
    };
    std::vector<Placed> sparks;
    std::uint32_t seed = 1;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (int burst = 0; burst < 10; ++burst) {
        const double bx = next(720), by = next(640);
        for (int i = 0; i < 50; ++i) {
            const double x = (bx + double(next(300)) - 150) * scale;
            const double y = (by + double(next(300)) - 150) * scale;
            sparks.push_back({{int(x), int(y), size, size}, Uint8(next(256)), Uint8(next(256))});
        }
    }
    for (auto _ : state) {
        SDL_RenderCopy(r, picture, nullptr, nullptr);
        for (const Placed& p : sparks) {
            if (tinted) SDL_SetTextureColorMod(image, 255, p.g, p.b);
            SDL_RenderCopy(r, image, nullptr, &p.at);
        }
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(image);
    SDL_DestroyTexture(picture);
}

void BM_FloorSparks(benchmark::State& state) { floorWithSparks(state, false); }
void BM_FloorSparksTinted(benchmark::State& state) { floorWithSparks(state, true); }

}  // namespace

BENCHMARK(BM_FloorSparks)
    ->Name("floor/Sparks")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_FloorSparksTinted)
    ->Name("floor/SparksTinted")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_FloorPresent)
    ->Name("floor/Present")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
