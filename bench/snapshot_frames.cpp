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

// A fresh game played until the flower's snapshot alarm counts `framesLeft` (1: the
// next frame fires it): the logic alone until the head has grown and armed it, then
// every frame drawn, so the render surface and its caches hold what they would. Without
// `snapshot` the alarm is then taken away.
std::unique_ptr<engine::World> playToSnapshot(bench::BenchGame& game, engine::Random& random,
                                              int framesLeft, bool snapshot) {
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
    if (!snapshot) world->first<o_flower>()->alarm[0] = -1;
    return world;
}

// Ends the run unless the frame just run took the snapshot exactly when it was to.
void checkSnapshotTaken(engine::World& world, int framesLeft, bool snapshot) {
    if ((framesLeft == 1 && snapshot) != world.exists<o_share_button>())
        bench::die("the snapshot was not taken in the frame measured");
}

// Whole frames (the logic frame and the drawing, presented) around the snapshot, each in
// a fresh game played to that moment with its last frames drawn, as the player meets it:
// - `flower_snapshot/SnapshotFrame`: the frame whose Alarm 0 takes the snapshot; its
//   `copy_ahead` is the share of its runs that found the thumbnail's first copy made;
// - `flower_snapshot/Frame`: the same frame with the alarm taken away, so no snapshot:
//   an ordinary frame of the same scene (the petals still growing, so the frames before
//   are cheaper on a software renderer, which paints what changed);
// - `flower_snapshot/FrameBefore`: the frame before, which tells the screen the snapshot
//   is coming (the screen makes the thumbnail's first copy as it ends), and
//   `flower_snapshot/FrameBeforeAlone` the same frame with the alarm taken away.
void wholeFrame(benchmark::State& state, int framesLeft, bool snapshot = true) {
    bench::BenchGame& game = bench::sharedGame();
    engine::Random random{1};
    double ahead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::World> world = playToSnapshot(game, random, framesLeft, snapshot);
        ahead += game.platform().sdlScreen().expectedCopyReady() ? 1 : 0;
        state.ResumeTiming();
        world->runFrame({});
        game.drawEngine(*world);
        state.PauseTiming();
        checkSnapshotTaken(*world, framesLeft, snapshot);
        game.platform().sdlScreen().finishWrites();  // long done when the next game comes
        world.reset();
        state.ResumeTiming();
    }
    if (framesLeft == 1 && snapshot)
        state.counters["copy_ahead"] = ahead / double(state.iterations());
}

void BM_OrdinaryFrame(benchmark::State& state) { wholeFrame(state, 1, false); }
void BM_SnapshotWholeFrame(benchmark::State& state) { wholeFrame(state, 1); }
void BM_FrameBeforeAlone(benchmark::State& state) { wholeFrame(state, 2, false); }
void BM_FrameBeforeSnapshot(benchmark::State& state) { wholeFrame(state, 2); }

// The snapshot's frame, with and without the snapshot, drawn by plain SDL (bench_game.h):
// `flower_snapshot/SdlDirectFrame` draws the ordinary frame's calls;
// `flower_snapshot/SdlDirectSnapshotFrame` makes the thumbnail a hand-written game would
// make of the frame drawn last (the calls painted again at the size shown, read back,
// keyed, made a texture: DirectDrawer::thumbnail) and draws the snapshot frame's calls
// with it. The logic frames run untimed.
void plainFrame(benchmark::State& state, bool snapshot) {
    const int framesLeft = 1;
    bench::BenchGame& game = bench::sharedGame();
    engine::Random random{1};
    bench::CallList last(game.platform().canvas()), now(game.platform().canvas());
    bench::DirectDrawer drawer(game.platform());
    engine::SdlScreen& screen = game.platform().sdlScreen();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::World> world = playToSnapshot(game, random, framesLeft, snapshot);
        last.record(*world);
        world->runFrame({});
        now.record(*world);
        checkSnapshotTaken(*world, framesLeft, snapshot);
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

void BM_SdlDirectFrame(benchmark::State& state) { plainFrame(state, false); }
void BM_SdlDirectSnapshotFrame(benchmark::State& state) { plainFrame(state, true); }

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
        {"flower_snapshot/FrameBeforeAlone", BM_FrameBeforeAlone},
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
