// What the snapshot of the flower costs the frame it is taken in: the keyed capture that
// becomes the share button's picture, and share.png (800 x 1000). The PNG is measured
// twice: encoded and written inside the frame, and as the frame now pays for it (the
// pixels read back, the encode and write handed to a worker).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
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

namespace {

// Whole frames (the logic frame and the drawing, presented) around the snapshot, each in
// a fresh game played to that moment with its last frames drawn, as the player meets
// it: `flower_snapshot/SnapshotFrame` is the frame whose Alarm 0 takes the snapshot,
// `flower_snapshot/Frame` the ordinary frame before it (the petals still growing).
// `framesLeft` is the alarm's count when the timed frame starts: 1 fires it.
void wholeFrameBefore(benchmark::State& state, int framesLeft) {
    bench::BenchGame& game = bench::sharedGame();
    engine::Random random{1};
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::World> world = game.startGame("flower", 1, random);
        const auto alarm = [&world] {
            const o_flower* head = world->first<o_flower>();
            return head ? head->alarm[0] : -1;
        };
        // The logic alone until the head has grown and armed the snapshot, then every
        // frame drawn, so the render surface and its caches hold what they would.
        for (int i = 0; i < 1000 && alarm() <= 0; ++i) world->runFrame({});
        if (alarm() <= 0) bench::die("the flower never armed its snapshot");
        while (alarm() > framesLeft) {
            world->runFrame({});
            game.drawEngine(*world);
        }
        state.ResumeTiming();
        world->runFrame({});
        game.drawEngine(*world);
        state.PauseTiming();
        if ((framesLeft == 1) != world->exists<o_share_button>())
            bench::die("the snapshot was not taken in the frame measured");
        game.platform().sdlScreen().finishWrites();  // long done when the next game comes
        world.reset();
        state.ResumeTiming();
    }
}

void BM_FrameBeforeSnapshot(benchmark::State& state) { wholeFrameBefore(state, 2); }
void BM_SnapshotWholeFrame(benchmark::State& state) { wholeFrameBefore(state, 1); }

// The frames after the snapshot's, in which the screen makes the whole picture: each
// iteration is one of them (the first to the last of a game's, in turn), with the
// longest of them all as `longest_ms`.
void BM_FramesAfterSnapshot(benchmark::State& state) {
    bench::BenchGame& game = bench::sharedGame();
    engine::Random random{1};
    std::unique_ptr<engine::World> world;
    double longest = 0;
    long long after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!world || !game.platform().sdlScreen().capturing()) {
            if (world) game.platform().sdlScreen().finishWrites();
            world = game.startGame("flower", 1, random);
            for (int i = 0; i < 1000 && !world->exists<o_share_button>(); ++i) {
                world->runFrame({});
                game.drawEngine(*world);
            }
            if (!game.platform().sdlScreen().capturing()) bench::die("no picture in steps");
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        world->runFrame({});
        game.drawEngine(*world);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        longest = std::max(longest, took.count());
        ++after;
    }
    state.counters["longest_ms"] = longest;
    state.counters["frames"] = double(after);
}

}  // namespace

BENCHMARK(BM_FrameBeforeSnapshot)
    ->Name("flower_snapshot/Frame")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SnapshotWholeFrame)
    ->Name("flower_snapshot/SnapshotFrame")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_FramesAfterSnapshot)
    ->Name("flower_snapshot/FramesAfter")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
