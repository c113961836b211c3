// Whole frames (the logic frame and the drawing, presented) around the flower's snapshot,
// on the desktop and in the browser's bench page alike (tools/bench/frames.sh,
// tools/bench/snapshot.sh, tools/bench/web.sh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "bench/bench_game.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sdl_screen.h"
#include "flower/o_flower.h"
#include "ui/o_share_button.h"

namespace {

// Whole frames (the logic frame and the drawing, presented) around the snapshot, each in
// a fresh game played to that moment with its last frames drawn, as the player meets
// it: `flower_snapshot/SnapshotFrame` is the frame whose Alarm 0 takes the snapshot,
// `flower_snapshot/FrameBefore` the one before it (which tells the screen the snapshot is
// coming: the screen may paint the thumbnail's first copy as it ends), and
// `flower_snapshot/Frame` the ordinary frame before those (the petals still growing).
// `framesLeft` is the alarm's count when the timed frame starts: 1 fires it. The
// snapshot frame's `copy_ahead` is the share of its runs that found that copy painted.
// A fresh game played until the flower's snapshot alarm counts `framesLeft`: the logic
// alone until the head has grown and armed it, then every frame drawn, so the render
// surface and its caches hold what they would.
std::unique_ptr<engine::World> playToSnapshot(bench::BenchGame& game, engine::Random& random,
                                              int framesLeft) {
    std::unique_ptr<engine::World> world = game.startGame("flower", 1, random);
    const auto alarm = [&world] {
        const o_flower* head = world->first<o_flower>();
        return head ? head->alarm[0] : -1;
    };
    for (int i = 0; i < 1000 && alarm() <= 0; ++i) world->runFrame({});
    if (alarm() <= 0) bench::die("the flower never armed its snapshot");
    while (alarm() > framesLeft) {
        world->runFrame({});
        game.drawEngine(*world);
    }
    return world;
}

// Ends the run unless the frame just run took the snapshot exactly when it was to.
void checkSnapshotTaken(engine::World& world, int framesLeft) {
    if ((framesLeft == 1) != world.exists<o_share_button>())
        bench::die("the snapshot was not taken in the frame measured");
}

void wholeFrameBefore(benchmark::State& state, int framesLeft) {
    bench::BenchGame& game = bench::sharedGame();
    engine::Random random{1};
    double ahead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::World> world = playToSnapshot(game, random, framesLeft);
        ahead += game.platform().sdlScreen().expectedCopyReady() ? 1 : 0;
        state.ResumeTiming();
        world->runFrame({});
        game.drawEngine(*world);
        state.PauseTiming();
        checkSnapshotTaken(*world, framesLeft);
        game.platform().sdlScreen().finishWrites();  // long done when the next game comes
        world.reset();
        state.ResumeTiming();
    }
    if (framesLeft == 1) state.counters["copy_ahead"] = ahead / double(state.iterations());
}

void BM_OrdinaryFrame(benchmark::State& state) { wholeFrameBefore(state, 3); }
void BM_FrameBeforeSnapshot(benchmark::State& state) { wholeFrameBefore(state, 2); }
void BM_SnapshotWholeFrame(benchmark::State& state) { wholeFrameBefore(state, 1); }

// The same two frames drawn by plain SDL (bench_game.h): `flower_snapshot/SdlDirectFrame`
// draws the ordinary frame's calls; `flower_snapshot/SdlDirectSnapshotFrame` makes the
// thumbnail a hand-written game would make of the frame drawn last (the calls painted
// again at the size shown, read back, keyed, made a texture: DirectDrawer::thumbnail) and
// draws the snapshot frame's calls with it. The logic frames run untimed.
void plainFrameBefore(benchmark::State& state, int framesLeft) {
    bench::BenchGame& game = bench::sharedGame();
    engine::Random random{1};
    bench::CallList last(game.platform().canvas()), now(game.platform().canvas());
    bench::DirectDrawer drawer(game.platform());
    engine::SdlScreen& screen = game.platform().sdlScreen();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::World> world = playToSnapshot(game, random, framesLeft);
        last.record(*world);
        world->runFrame({});
        now.record(*world);
        checkSnapshotTaken(*world, framesLeft);
        const o_share_button* button = world->first<o_share_button>();
        const engine::Size surface = screen.surfaceSize();
        double scale = button ? button->image_xscale : 1;
        if (const double shown = screen.letterbox().scale; shown > 0 && shown < 1) scale *= shown;
        state.ResumeTiming();
        if (button) {
            const SDL_Rect rect{o_flower::kSnapX, o_flower::kSnapY, o_flower::kSnapW,
                                o_flower::kSnapH};
            SDL_Texture* thumbnail = drawer.thumbnail(last, surface, rect, scale);
            if (!thumbnail) bench::die("plain SDL could not make the thumbnail");
            drawer.substitute(button->sprite, thumbnail);
        }
        drawer.draw(now, surface, game.drawsToWindow());
        state.PauseTiming();
        screen.finishWrites();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_SdlDirectFrame(benchmark::State& state) { plainFrameBefore(state, 3); }
void BM_SdlDirectSnapshotFrame(benchmark::State& state) { plainFrameBefore(state, 1); }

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

// Registered by hand: the page's subset of the benchmark library has no macros.
const bool registered = [] {
    using Run = void (*)(benchmark::State&);
    const std::pair<const char*, Run> all[] = {
        {"flower_snapshot/Frame", BM_OrdinaryFrame},
        {"flower_snapshot/FrameBefore", BM_FrameBeforeSnapshot},
        {"flower_snapshot/SnapshotFrame", BM_SnapshotWholeFrame},
        {"flower_snapshot/SdlDirectFrame", BM_SdlDirectFrame},
        {"flower_snapshot/SdlDirectSnapshotFrame", BM_SdlDirectSnapshotFrame},
        {"flower_snapshot/FramesAfter", BM_FramesAfterSnapshot}};
    for (const auto& [name, run] : all)
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    return true;
}();
