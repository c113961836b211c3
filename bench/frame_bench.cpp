// The engine's frame against SDL drawing the same sprites directly: 1,000 instances with
// sprites, each turning a little every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/bench_scene.h"
#include "engine/core/instance.h"

namespace {

// Its 1.5 degrees a step match what BM_SdlDirect adds by hand; change both together or the two
// draw different pictures.
class Spinner : public engine::Instance {
public:
    ENGINE_KIND(Spinner)
    void onStep() override { image_angle += 1.5; }
};

struct Placement {
    const engine::Sprite* sprite;
    double x, y, angle, scale, alpha;
    engine::Colour blend;
};

const char* const kSprites[] = {"s_petals_t0_r0", "s_petals_t1_r0", "s_petals_t2_r1",
                                "s_mini_firework", "s_center_t1"};

// Each new scene seeds its random source alike, so the three benchmarks get the same list for the
// same count.
std::vector<Placement> placements(BenchScene& scene, int count) {
    std::vector<Placement> out;
    engine::Random& r = scene.random;
    for (int i = 0; i < count; ++i) {
        // The 5 must equal the number of names in kSprites. Index 7 picks entry 2, and a count of
        // 1000 uses each name 200 times.
        const engine::Sprite* sprite = scene.sprites.find(kSprites[i % 5]);
        // Adding or reordering these draws changes the values that follow, though equally for all
        // three benchmarks.
        const double x = r.real(0, 800), y = r.real(0, 1280), angle = r.real(0, 360);
        const double scale = r.real(0.5, 1.5), alpha = r.real(0.3, 1);
        const auto red = static_cast<std::uint8_t>(r.whole(255));
        out.push_back({sprite, x, y, angle, scale, alpha, {red, 128, 200}});
    }
    return out;
}

void populate(BenchScene& scene, const std::vector<Placement>& scene_placements) {
    for (const Placement& p : scene_placements) {
        auto* it = scene.world->create<Spinner>(p.x, p.y);
        it->sprite = p.sprite;
        // Stops the animation, since BM_SdlDirect draws frame 0 throughout.
        it->image_speed = 0;
        it->image_angle = p.angle;
        it->image_xscale = it->image_yscale = p.scale;
        it->image_alpha = p.alpha;
        it->image_blend = p.blend;
    }
}

void BM_EngineFrame(benchmark::State& state) {
    BenchScene scene;
    // Set-up stays ahead of the loop, because only the loop is timed.
    populate(scene, placements(scene, static_cast<int>(state.range(0))));
    const engine::FrameInput idle;
    for (auto _ : state) {
        scene.world->runFrame(idle);
        scene.beginFrame();
        scene.world->draw(*scene.canvas);
        scene.flush();
    }
    // Counts sprites, not frames: 10 iterations of 1000 report 10000 items, giving a rate per
    // sprite.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Runs the same step as BM_EngineFrame without clearing, drawing or flushing, so the difference
// between the two is roughly the cost of drawing.
void BM_EngineLogicOnly(benchmark::State& state) {
    BenchScene scene;
    populate(scene, placements(scene, static_cast<int>(state.range(0))));
    const engine::FrameInput idle;
    for (auto _ : state) scene.world->runFrame(idle);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same sprites through SDL alone: what drawing costs before the engine adds anything.
void BM_SdlDirect(benchmark::State& state) {
    BenchScene scene;
    // The list is a local copy whose angles change in place; no instances are created in this
    // scene's world.
    std::vector<Placement> list = placements(scene, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.beginFrame();
        for (Placement& p : list) {
            p.angle += 1.5;
            drawDirect(scene.renderer, *p.sprite, 0, p.x, p.y, p.scale, p.scale, p.angle, p.blend,
                       p.alpha);
        }
        scene.flush();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Arg is what state.range(0) returns, here the number of sprites. Keep it equal across the three,
// or their times stop being comparable.
BENCHMARK(BM_EngineFrame)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlDirect)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineLogicOnly)->Arg(1000)->Unit(benchmark::kMicrosecond);
// Defines main, so it may appear only once among the files linked into one program.
BENCHMARK_MAIN();
