// Test-only kinds and a bare world for the engine core tests: a Recorder kind that writes
// "<name>:<handler>" to a trace kept on the world, a kind built on it, an unrelated kind,
// and small sprites made from surfaces for hit tests.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/null/null_platform.h"

namespace core_test {

// What the recorders did, in order; the name the next created recorder takes.
struct Trace {
    std::vector<std::string> lines;
    std::string nextName = "?";
};

class Recorder : public engine::Instance {
public:
    ENGINE_KIND(o_recorder)

    void onCreate() override {
        name = trace().nextName;
        createdAt = {x, y, depth, sprite != nullptr};
        note("create");
    }
    void onDestroy() override { note("destroy"); }
    void onStep() override { note("step"); }
    void onEndStep() override { note("endstep"); }
    void onAlarm(int k) override { note("alarm" + std::to_string(k)); }
    void onDraw(engine::Canvas& canvas) override {
        note("draw");
        Instance::onDraw(canvas);
    }
    void onDrawEnd(engine::Canvas&) override { note("drawend"); }
    void onPressed() override { note("pressed"); }
    void onReleased() override { note("released"); }
    void onGlobalHeld() override { note("held"); }
    void onGlobalReleased() override { note("globalreleased"); }
    void onKey(engine::Key key) override { note(key == engine::Key::S ? "keyS" : "keyR"); }
    void onUser(int k) override { note("user" + std::to_string(k)); }
    void onHttpResult(const engine::AsyncResult& r) override {
        note("http" + std::to_string(r.id));
    }

    // Runs after the handler of that name has written its line ("step", "alarm0", ...).
    std::map<std::string, std::function<void(Recorder&)>> hooks;
    std::string name;
    struct Seen {
        double x = 0, y = 0, depth = 0;
        bool hadSprite = false;
    } createdAt;

protected:
    Trace& trace() { return world().state<Trace>(); }
    void note(const std::string& what) {
        trace().lines.push_back(name + ":" + what);
        if (const auto it = hooks.find(what); it != hooks.end()) {
            const auto hook = it->second;  // the hook may replace itself
            hook(*this);
        }
    }
};

// A kind built on Recorder: its Step first runs the base kind's, End Step is inherited.
class Derived : public Recorder {
public:
    ENGINE_KIND(o_derived)
    Derived() { depth = 25; }
    void onStep() override {
        Recorder::onStep();
        note("derived_step");
    }
};

// A kind with a sprite of its own, named before Create runs.
class Sprited : public Recorder {
public:
    ENGINE_KIND(o_sprited)
    const char* defaultSprite() const override { return "s_test"; }
};

// A kind not built on Recorder.
class Other : public engine::Instance {
public:
    ENGINE_KIND(o_other)
    int steps = 0;
    void onStep() override { ++steps; }
};

// A w x h sprite with one frame per entry of `solid`; a pixel is opaque where the entry
// says so and fully transparent elsewhere.
inline std::unique_ptr<engine::Sprite> makeSprite(
    const std::string& name, int w, int h, double ox, double oy,
    const std::vector<std::function<bool(int, int)>>& solid) {
    auto sprite = std::make_unique<engine::Sprite>(name, w, h, ox, oy);
    for (const auto& isSolid : solid) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_LockSurface(surface);
        for (int py = 0; py < h; ++py) {
            auto* row = static_cast<std::uint8_t*>(surface->pixels) + py * surface->pitch;
            for (int px = 0; px < w; ++px) {
                row[px * 4 + 0] = row[px * 4 + 1] = row[px * 4 + 2] = 255;
                row[px * 4 + 3] = isSolid(px, py) ? 255 : 0;
            }
        }
        SDL_UnlockSurface(surface);
        sprite->addFrame(surface, nullptr);
        SDL_FreeSurface(surface);
    }
    return sprite;
}

// A bare world: quiet log, seeded generator, the sprites a test adds, the null device.
class CoreWorld {
public:
    CoreWorld() { log.toStderr(false); }

    // Creates a T whose recorder name is `name`.
    template <class T = Recorder>
    T* spawn(const std::string& name, double x = 0, double y = 0,
             std::optional<double> depth = std::nullopt) {
        world.state<Trace>().nextName = name;
        return world.create<T>(x, y, depth);
    }
    // The trace written since the last take.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(world.state<Trace>().lines);
        return out;
    }
    void frame(const engine::FrameInput& input = {}) { world.runFrame(input); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // One room with nothing in it, entered now (drawing needs a room).
    void oneRoom() {
        engine::Room room;
        room.name = "r";
        world.addRoom(room);
        world.start();
    }

    engine::Log log;
    engine::Random random{12345};
    engine::SpriteBank sprites;
    engine::NullPlatform platform;
    engine::World world{log, random, sprites, platform};
};

}  // namespace core_test
