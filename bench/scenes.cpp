// The heaviest scenes of the game, each measured three ways:
//   <scene>/Logic      one logic frame (runFrame), microseconds
//   <scene>/Engine     the engine drawing and presenting one frame, milliseconds
//   <scene>/SdlDirect  plain SDL drawing the same calls into the same kind of target and
//                      presenting it (bench_game.h), milliseconds
// Between measured frames the scene advances one logic frame (untimed), so what is drawn
// moves as it does in the game: sparks turn, drops fall, swatches drop.
//
// Scenes: a grown 71-petal flower at rest; the same with a petal held and stretched; the
// fireworks peak (ten shells and 500 sparks over the stem and the bare head); steady
// rain; the name screen with the keyboard open and a key held; the swatch grid landing;
// and 1,000 turning sprites (the engine against SDL on many small images).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_game.h"
#include "engine/core/tween.h"
#include "engine/gfx/pose_cache.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/sdl/sdl_screen.h"
#include "flower/o_firework.h"
#include "flower/o_flower.h"
#include "flower/o_mini_firework.h"
#include "flower/o_petal.h"
#include "flower/o_small_firework.h"
#include "flower/o_tutorial.h"
#include "options/o_color_button.h"
#include "options/o_color_selector.h"
#include "options/o_letter.h"
#include "options/o_ok.h"
#include "options/o_text_field.h"
#include "shell/globals.h"

namespace {

using bench::BenchGame;
using engine::FrameInput;
using engine::World;

BenchGame& game() { return bench::sharedGame(); }

// A scene: a world brought to its peak, and how it moves on from frame to frame.
class Scene {
public:
    virtual ~Scene() = default;
    // Brings the world to the scene's state.
    virtual void setUp() = 0;
    // Untimed work before a logic frame that keeps the scene at its peak.
    virtual void prepare() {}
    // The pointer for the next frame (idle unless the scene holds it).
    virtual FrameInput input() { return {}; }

    World& world() { return *world_; }
    void frame() { world_->runFrame(input()); }

protected:
    engine::Random random_{1};
    std::unique_ptr<World> world_;
};

// The first seed that grows a flower of `petals` petals, searched once.
std::uint64_t seedFor(int petals) {
    static std::map<int, std::uint64_t> found;
    if (const auto it = found.find(petals); it != found.end()) return it->second;
    const FrameInput idle;
    for (std::uint64_t seed = 1; seed < 5000; ++seed) {
        engine::Random random(seed);
        auto w = game().startGame("flower", seed, random);
        for (int i = 0; i < 120 && !w->exists<o_flower>(); ++i) w->runFrame(idle);
        const o_flower* head = w->first<o_flower>();
        if (head && head->numPetals == petals) return found[petals] = seed;
    }
    bench::die("no seed grows a flower of " + std::to_string(petals) + " petals");
    return 0;
}

// A grown 71-petal flower, its rings open and its spring at rest.
class FlowerRest : public Scene {
public:
    void setUp() override {
        world_ = game().startGame("flower", seedFor(71), random_);
        for (int i = 0; i < 400; ++i) frame();
        if (world_->count<o_petal>() != 71) bench::die("the flower has not grown its 71 petals");
    }
};

// A point on the solid part of `petal`, along its axis; the petal's position if none.
std::pair<double, double> pointOn(const engine::Instance& petal) {
    const double a = petal.image_angle * std::numbers::pi / 180;
    std::vector<int> solid;
    for (int t = 0; t <= 300; ++t)
        if (petal.containsPoint(petal.x + t * std::cos(a), petal.y - t * std::sin(a)))
            solid.push_back(t);
    const double t = solid.empty() ? 0 : solid[solid.size() / 2];
    return {petal.x + t * std::cos(a), petal.y - t * std::sin(a)};
}

// The grown flower with a petal of the open ring held and pulled out, short of the
// stretch that would pluck it; the finger wavers, so stretch and head move every frame.
class FlowerStretch : public FlowerRest {
public:
    void setUp() override {
        FlowerRest::setUp();
        o_petal* petal = nullptr;
        world_->each<o_petal>([&](o_petal& p) {
            if (!petal && p.can_be_removed == 1) petal = &p;
        });
        if (!petal) bench::die("no petal can be grabbed");
        const double a = petal->image_angle * std::numbers::pi / 180;
        dx_ = std::cos(a), dy_ = -std::sin(a);
        std::tie(gx_, gy_) = pointOn(*petal);
        FrameInput press;
        press.x = gx_, press.y = gy_;
        press.down = press.pressed = true;
        world_->runFrame(press);
        // input() counts the ticks: 30 frames pull the petal out.
        tick_ = 0;
        for (int i = 0; i < 30; ++i) frame();
        if (petal->clicked != 1 || petal->alarm[0] >= 0)
            bench::die("the held petal is not stretched");
    }
    FrameInput input() override {
        // Out to 90 units along the petal, then wavering between 80 and 95.
        const double pull = tick_ < 30 ? 3.0 * tick_ : 80 + 15 * ((tick_ / 8) % 2);
        ++tick_;
        FrameInput in;
        in.x = gx_ + pull * dx_, in.y = gy_ + pull * dy_;
        in.down = true;
        return in;
    }

private:
    double gx_ = 0, gy_ = 0, dx_ = 1, dy_ = 0;
    long tick_ = 0;
};

// Every petal gone with the verdict `loves`: from the next step on the closing effect runs.
void endGame(World& w, int loves) {
    w.destroyAll<o_petal>();
    w.destroyAll<o_tutorial>();
    // Set after the petals go: each one leaving flips the verdict.
    Globals& g = globals(w);
    g.petals_started = 1;
    g.loves_you = loves;
}

// Ten shells on their fuses and 500 sparks thrown from ten burst points over the stem
// and the bare head: the most the controller lets the fireworks have at once.
class FireworksPeak : public FlowerRest {
public:
    void setUp() override {
        FlowerRest::setUp();
        endGame(*world_, 1);
        frame();
        prepare();
    }
    void prepare() override {
        World& w = *world_;
        w.destroyAll<o_firework>();
        w.destroyAll<o_small_firework>();
        w.destroyAll<o_mini_firework>();
        engine::Random& r = w.random();
        for (int burst = 0; burst < 10; ++burst) {
            const double bx = r.real(0, 720), by = r.real(0, 640);
            w.create<o_small_firework>(bx, by)->launch();
            for (int spark = 0; spark < 50; ++spark)
                w.create<o_mini_firework>(bx + r.real(-150, 150), by + r.real(-150, 150))->launch();
        }
    }
};

// Rain once as many drops come as go.
class RainSteady : public FlowerRest {
public:
    void setUp() override {
        FlowerRest::setUp();
        endGame(*world_, 0);
        for (int i = 0; i < 300; ++i) frame();
    }
};

// A tap as the player makes it: down in one frame, up in the next.
void tap(World& w, double x, double y) {
    FrameInput in;
    in.x = x, in.y = y;
    in.down = in.pressed = true;
    w.runFrame(in);
    in.down = in.pressed = false;
    in.released = true;
    w.runFrame(in);
}

std::pair<double, double> centre(const engine::Instance& key) {
    return {key.x + key.sprite->width() / 2.0, key.y + key.sprite->height() / 2.0};
}

o_letter* letterKey(World& w, char c) {
    o_letter* found = nullptr;
    w.each<o_letter>([&](o_letter& key) {
        if (!found && key.myLetter == c - 'A') found = &key;
    });
    if (!found) bench::die(std::string("no key ") + c);
    return found;
}

// The name screen with the field tapped open and `name` typed on the on-screen keys.
class NameScreen : public Scene {
protected:
    void typeName(const std::string& name) {
        world_ = game().startGame("name_color", 3, random_);
        for (int i = 0; i < 70; ++i) frame();
        tap(*world_, 400, 640);
        for (const char c : name) {
            const auto [x, y] = centre(*letterKey(*world_, c));
            tap(*world_, x, y);
        }
    }
};

// The name screen: the field tapped, the keyboard open, ANNA typed and the key E held,
// so its magnified preview shows.
class NameKeyboard : public NameScreen {
public:
    void setUp() override {
        typeName("ANNA");
        std::tie(hx_, hy_) = centre(*letterKey(*world_, 'E'));
        FrameInput press;
        press.x = hx_, press.y = hy_;
        press.down = press.pressed = true;
        world_->runFrame(press);
        for (int i = 0; i < 30; ++i) frame();
    }
    FrameInput input() override {
        FrameInput in;
        in.x = hx_, in.y = hy_;
        in.down = true;
        return in;
    }

private:
    double hx_ = 0, hy_ = 0;
};

// The colour selector and its 36 swatches dropping in, again and again: each drop lasts
// at most 1.2 s, then a new selector starts from above as the options controller makes it.
class SwatchLanding : public NameScreen {
public:
    void setUp() override {
        typeName("ANNA");
        const o_ok* ok = world_->first<o_ok>();
        if (!ok) bench::die("no OK key");
        const auto [x, y] = centre(*ok);
        tap(*world_, x, y);
        for (int i = 0; i < 120 && !world_->exists<o_color_selector>(); ++i) frame();
        if (!world_->exists<o_color_selector>()) bench::die("the colour selector did not come");
    }
    void prepare() override {
        if (++tick_ < 72) return;
        tick_ = 0;
        World& w = *world_;
        w.destroyAll<o_color_selector>();
        w.destroyAll<o_color_button>();
        w.runFrame({});
        o_color_selector* selector = w.create<o_color_selector>(400, -500);
        w.tweens().start(*selector, {{engine::Prop::Y, 200}}, 1.0, engine::Ease::Entrance);
    }

private:
    int tick_ = 0;
};

// 1,000 sprites of the game, each turning a little every frame, in a room of their own.
class Spinner : public engine::Instance {
public:
    ENGINE_KIND(Spinner)
    void onStep() override { image_angle += 1.5; }
};

class Sprites1000 : public Scene {
public:
    void setUp() override {
        BenchGame& g = game();
        world_ = std::make_unique<World>(g.log(), random_, g.platform().sprites(), g.platform());
        engine::Room room;
        room.name = "sprites";
        room.viewsEnabled = true;
        room.camera = engine::Camera{0, -71, 800, 1422};
        world_->addRoom(room);
        world_->start();
        g.platform().screen().resizeSurface(800, 1422);
        const char* const names[] = {"s_petals_t0_r0", "s_petals_t1_r0", "s_petals_t2_r1",
                                     "s_mini_firework", "s_center_t1"};
        engine::Random& r = random_;
        for (int i = 0; i < 1000; ++i) {
            auto* it = world_->create<Spinner>(r.real(0, 800), r.real(0, 1280));
            it->sprite = g.platform().sprites().find(names[i % 5]);
            it->image_speed = 0;
            it->image_angle = r.real(0, 360);
            it->image_xscale = it->image_yscale = r.real(0.5, 1.5);
            it->image_alpha = r.real(0.3, 1);
            it->image_blend = {static_cast<std::uint8_t>(r.whole(255)), 128, 200};
        }
    }
};

// Each scene is set up once, on first use, and shared by its three benchmarks.
template <class S>
Scene& scene() {
    game();  // made first, so it outlives every scene's world
    static S instance;
    static const bool ready = [] {
        instance.setUp();
        // The flower's snapshot was taken while it grew: its picture and share.png are
        // finished here, so that the timed frames are the scene's own (the frames after a
        // snapshot are bench/snapshot_frames.cpp's).
        game().drawEngine(instance.world());
        game().platform().sdlScreen().finishWrites();
        return true;
    }();
    (void)ready;
    return instance;
}

void countInstances(benchmark::State& state, Scene& s) {
    state.counters["instances"] = static_cast<double>(s.world().instances().size());
}

template <class S>
void logic(benchmark::State& state) {
    Scene& s = scene<S>();
    for (auto _ : state) {
        state.PauseTiming();
        s.prepare();
        const FrameInput in = s.input();
        state.ResumeTiming();
        s.world().runFrame(in);
    }
    countInstances(state, s);
}

template <class S>
void engineDraw(benchmark::State& state) {
    Scene& s = scene<S>();
    engine::SdlScreen& screen = game().platform().sdlScreen();
    double painted = 0;
    const long long calls = screen.painter().drawCalls();
    const engine::PoseCache* poses = screen.painter().poseCache();
    const long long posed = poses ? poses->hits() : 0, made = poses ? poses->made() : 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.prepare();
        s.frame();
        state.ResumeTiming();
        game().drawEngine(s.world());
        painted += double(screen.paintedPixels());
    }
    countInstances(state, s);
    state.counters["draw_calls"] =
        double(screen.painter().drawCalls() - calls) / double(state.iterations());
    if (poses) {
        // Of those, how many copied a kept pose, and how many poses were made.
        state.counters["pose_copies"] = double(poses->hits() - posed) / double(state.iterations());
        state.counters["poses_made"] = double(poses->made() - made) / double(state.iterations());
    }
    // The share of the window's pixels painted in a frame, where frames are painted only
    // where they changed (a software renderer); what a frame cannot do with less.
    if (screen.paintsChanges()) {
        const engine::Size out = game().platform().windowSize();
        state.counters["painted_share"] =
            painted / double(state.iterations()) / (double(out.w) * double(out.h));
    }
}

template <class S>
void sdlDirect(benchmark::State& state) {
    Scene& s = scene<S>();
    BenchGame& g = game();
    bench::CallList list(g.platform().canvas());
    bench::DirectDrawer drawer(g.platform());
    g.drawEngine(s.world());  // so the engine has chosen how it draws
    for (auto _ : state) {
        state.PauseTiming();
        s.prepare();
        s.frame();
        list.record(s.world());
        state.ResumeTiming();
        drawer.draw(list, g.platform().screen().surfaceSize(), g.drawsToWindow());
    }
    countInstances(state, s);
    state.counters["calls"] = static_cast<double>(list.calls.size());
}

template <class S>
void add(const std::string& name) {
    benchmark::RegisterBenchmark((name + "/Logic").c_str(), logic<S>)
        ->Unit(benchmark::kMicrosecond);
    // Wall time, and the CPU time of every thread (a renderer's rasterizers included).
    benchmark::RegisterBenchmark((name + "/Engine").c_str(), engineDraw<S>)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((name + "/SdlDirect").c_str(), sdlDirect<S>)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
}

}  // namespace

int main(int argc, char** argv) {
    add<FlowerRest>("flower_rest");
    add<FlowerStretch>("flower_stretch");
    add<FireworksPeak>("fireworks_peak");
    add<RainSteady>("rain_steady");
    add<NameKeyboard>("name_keyboard");
    add<SwatchLanding>("swatch_landing");
    add<Sprites1000>("sprites_1000");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
