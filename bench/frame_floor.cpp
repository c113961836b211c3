// The floor of a frame on the render path in use: one window-sized picture copied into
// the window and presented, nothing else, which is what any SDL program pays for each
// frame it shows (tools/bench/frames.sh sets every scene's frame against it).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_game.h"

namespace {

void BM_FloorPresent(benchmark::State& state) {
    SDL_Renderer* r = bench::sharedGame().platform().renderer();
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderSetClipRect(r, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Texture* picture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!picture) bench::die(std::string("no window-sized texture: ") + SDL_GetError());
    // A picture with something in it, in case a driver skips a texture of one colour.
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                0xFF000000u | std::uint32_t(x * 255 / w) << 16 | std::uint32_t(y * 255 / h) << 8;
    SDL_UpdateTexture(picture, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        SDL_RenderCopy(r, picture, nullptr, nullptr);
        SDL_RenderPresent(r);
    }
    SDL_DestroyTexture(picture);
}

}  // namespace

BENCHMARK(BM_FloorPresent)
    ->Name("floor/Present")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
