// The two heaviest scenes of the game: fireworks at their peak (ten shells and 500
// sparks over the stem and head of a 71-petal flower) and rain in its steady state.
// The logic step and the drawing are measured apart; the drawing is set against SDL
// drawing the same background and sprites directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_scene.h"
#include "flower/o_firework.h"
#include "flower/o_flower.h"
#include "flower/o_mini_firework.h"
#include "flower/o_petal.h"
#include "flower/o_small_firework.h"
#include "flower/o_tutorial.h"
#include "flower/room_flower.h"
#include "shell/globals.h"

namespace {

constexpr int kPeakShells = 10, kPeakSparks = 500;

// The flower room with a grown flower of `petals` petals: seeds are tried in turn until
// the stem grows one, so the scene is the same on every run.
void growFlower(BenchScene& scene, int petals) {
    for (std::uint64_t seed = 1; seed < 5000; ++seed) {
        scene.random.reseed(seed);
        scene.world =
            std::make_unique<engine::World>(scene.log, scene.random, scene.sprites, scene.platform);
        engine::World& w = *scene.world;
        Globals& g = globals(w);
        g.love_name = "ANNA";
        g.petal_color = engine::Colour::hex(0xE91E63);
        engine::Room room;
        room.name = "flower";
        room.populate = populate_flower;
        w.addRoom(room);
        w.start();
        const engine::FrameInput idle;
        for (int i = 0; i < 90 && !w.exists<o_flower>(); ++i) w.runFrame(idle);
        const o_flower* head = w.first<o_flower>();
        if (!head || head->numPetals != petals) continue;
        for (int i = 0; i < 160; ++i) w.runFrame(idle);
        return;
    }
    std::fprintf(stderr, "bench: no seed grows a %d-petal flower\n", petals);
    std::exit(1);
}

// Every petal gone with the verdict `loves`: from the next step on the closing effect runs.
void endGame(BenchScene& scene, int loves) {
    engine::World& w = *scene.world;
    w.destroyAll<o_petal>();
    w.destroyAll<o_tutorial>();
    // Set after the petals go: each one leaving flips the verdict.
    Globals& g = globals(w);
    g.petals_started = 1;
    g.loves_you = loves;
}

// Replaces whatever fireworks there are with the peak: ten shells on their fuses and
// 500 sparks thrown from ten burst points. No new burst starts from it (a shell lives).
void makePeak(BenchScene& scene) {
    engine::World& w = *scene.world;
    w.destroyAll<o_firework>();
    w.destroyAll<o_small_firework>();
    w.destroyAll<o_mini_firework>();
    engine::Random& r = scene.random;
    for (int burst = 0; burst < kPeakShells; ++burst) {
        const double bx = r.real(0, 720), by = r.real(0, 640);
        w.create<o_small_firework>(bx, by)->launch();
        for (int spark = 0; spark < kPeakSparks / kPeakShells; ++spark)
            w.create<o_mini_firework>(bx + r.real(-150, 150), by + r.real(-150, 150))->launch();
    }
}

BenchScene& fireworksPeak() {
    static BenchScene scene;
    static const bool ready = [] {
        growFlower(scene, 71);
        endGame(scene, 1);
        makePeak(scene);
        return true;
    }();
    (void)ready;
    return scene;
}

BenchScene& rainSteady() {
    static BenchScene scene;
    static const bool ready = [] {
        growFlower(scene, 71);
        endGame(scene, 0);
        // Drops start at the top and leave below y 1500 within about 55 frames; after
        // that as many come as go.
        const engine::FrameInput idle;
        for (int i = 0; i < 300; ++i) scene.world->runFrame(idle);
        return true;
    }();
    (void)ready;
    return scene;
}

void countScene(benchmark::State& state, BenchScene& scene) {
    state.counters["instances"] = static_cast<double>(scene.world->instances().size());
}

void BM_FireworksPeakLogic(benchmark::State& state) {
    BenchScene& scene = fireworksPeak();
    const engine::FrameInput idle;
    for (auto _ : state) {
        state.PauseTiming();
        makePeak(scene);
        state.ResumeTiming();
        scene.world->runFrame(idle);
    }
    makePeak(scene);
    countScene(state, scene);
}

void BM_RainSteadyLogic(benchmark::State& state) {
    BenchScene& scene = rainSteady();
    const engine::FrameInput idle;
    for (auto _ : state) scene.world->runFrame(idle);
    countScene(state, scene);
}

void drawWithEngine(benchmark::State& state, BenchScene& scene) {
    for (auto _ : state) {
        scene.beginFrame();
        scene.world->draw(*scene.canvas);
        scene.flush();
    }
    countScene(state, scene);
}

// The same background and sprites, in the same depth order, through SDL alone (the
// controller's two lines of text are left out: SDL has no text of its own).
void drawWithSdl(benchmark::State& state, BenchScene& scene) {
    std::vector<engine::Instance*> order;
    for (engine::Instance* it : scene.world->instances())
        if (it->visible && it->sprite && it->sprite->frameCount() > 0) order.push_back(it);
    std::stable_sort(
        order.begin(), order.end(),
        [](const engine::Instance* a, const engine::Instance* b) { return a->depth > b->depth; });
    const engine::Sprite* background = scene.world->room().background.sprite;
    for (auto _ : state) {
        scene.beginFrame();
        if (background) {
            // Opaque: copied, not blended, as anyone drawing it by hand would.
            SDL_Texture* texture = background->frame(0).texture;
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(scene.renderer, texture, nullptr, nullptr);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
        for (const engine::Instance* it : order) {
            const int frame =
                static_cast<int>(std::floor(it->image_index)) % it->sprite->frameCount();
            drawDirect(scene.renderer, *it->sprite, frame, it->x, it->y, it->image_xscale,
                       it->image_yscale, it->image_angle, it->image_blend, it->image_alpha);
        }
        scene.flush();
    }
    countScene(state, scene);
}

void BM_FireworksPeakDraw(benchmark::State& state) { drawWithEngine(state, fireworksPeak()); }
void BM_FireworksPeakSdlDirect(benchmark::State& state) { drawWithSdl(state, fireworksPeak()); }
void BM_RainSteadyDraw(benchmark::State& state) { drawWithEngine(state, rainSteady()); }
void BM_RainSteadySdlDirect(benchmark::State& state) { drawWithSdl(state, rainSteady()); }

}  // namespace

BENCHMARK(BM_FireworksPeakLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FireworksPeakDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FireworksPeakSdlDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainSteadyLogic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RainSteadyDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainSteadySdlDirect)->Unit(benchmark::kMillisecond);
