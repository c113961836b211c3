// What the snapshot of the flower costs the frame it is taken in: the keyed capture that
// becomes the share button's picture, and share.png (800 x 1000). The PNG is measured
// twice: encoded and written inside the frame, and as the frame now pays for it (the
// pixels read back, the encode and write handed to a worker).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/bench_game.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sdl_screen.h"
#include "flower/o_flower.h"
#include "ui/o_share_button.h"

namespace {

// The real game on the benchmarks' platform, run to a bloomed flower with every frame
// drawn, so the frame holds what a snapshot would take.
struct BloomedFlower {
    BloomedFlower() {
        char pattern[] = "/tmp/petals-bench-XXXXXX";
        folder = mkdtemp(pattern);
        world = game.startGame("flower", 1, random);
        for (int i = 0; i < 200; ++i) {
            world->runFrame({});
            game.drawEngine(*world);
        }
    }
    ~BloomedFlower() {
        world.reset();
        std::filesystem::remove_all(folder);
    }
    bench::BenchGame& game = bench::sharedGame();
    std::string folder;
    engine::Random random{1};
    std::unique_ptr<engine::World> world;
};

constexpr int kX = o_flower::kSnapX, kY = o_flower::kSnapY;
constexpr int kW = o_flower::kSnapW, kH = o_flower::kSnapH;

void BM_SnapshotKeyedCapture(benchmark::State& state) {
    BloomedFlower scene;
    for (auto _ : state) {
        auto picture = scene.game.platform().screen().captureSurfaceKeyed(kX, kY, kW, kH, "ikona",
                                                                          kW / 2.0, kH / 2.0);
        benchmark::DoNotOptimize(picture.get());
    }
}

void BM_SnapshotPngInTheFrame(benchmark::State& state) {
    BloomedFlower scene;
    const std::string path = scene.folder + "/share.png";
    for (auto _ : state) {
        SDL_Surface* image = scene.game.platform().sdlScreen().readSurface(kX, kY, kW, kH);
        IMG_SavePNG(image, path.c_str());
        SDL_FreeSurface(image);
    }
}

void BM_SnapshotPngOffTheFrame(benchmark::State& state) {
    BloomedFlower scene;
    const std::string path = scene.folder + "/share.png";
    for (auto _ : state) {
        scene.game.platform().screen().saveSurfacePng(kX, kY, kW, kH, path);
        state.PauseTiming();
        scene.game.platform().sdlScreen().finishWrites();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_SnapshotKeyedCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotPngInTheFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotPngOffTheFrame)->Unit(benchmark::kMillisecond);

namespace {

// The part of both that reads the render surface back.
void BM_SnapshotReadBack(benchmark::State& state) {
    BloomedFlower scene;
    for (auto _ : state) {
        SDL_Surface* image = scene.game.platform().sdlScreen().readSurface(kX, kY, kW, kH);
        SDL_FreeSurface(image);
    }
}

}  // namespace

BENCHMARK(BM_SnapshotReadBack)->Unit(benchmark::kMillisecond);
