#include "app/runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "app/asset_check.h"
#include "app/autoplay.h"
#include "app/file_checks.h"
#include "app/frame_clock.h"
#include "app/frame_stats.h"
#include "app/input_script.h"
#include "app/overlay_look.h"
#include "app/state_dump.h"
#include "engine/core/world.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/platform/overlay/overlay.h"
#include "engine/platform/sdl/host.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sdl_screen.h"
#include "game/rooms.h"
#include "shell/run_options.h"

namespace {

constexpr Uint64 kStatsSeconds = 5;  // how often --stats reports the frames since the last

// Adds a script's events of one frame to the device's events, placing room
// coordinates in the window so both take the same input path.
void addScriptEvents(const std::vector<ScriptEvent>& events, engine::SdlPlatform& platform,
                     engine::World& world, engine::FrameEvents& out, bool& dumpNow, bool& quitNow) {
    // The pointer is lifted where it last was.
    double lastX = world.input().x, lastY = world.input().y;
    for (const ScriptEvent& e : events) {
        switch (e.type) {
            case ScriptEvent::Type::Down:
            case ScriptEvent::Type::Move: {
                const engine::Point p = platform.roomToWindow(e.x, e.y, world.view());
                lastX = e.x, lastY = e.y;
                out.pointer.push_back({e.type == ScriptEvent::Type::Down
                                           ? engine::PointerEvent::Kind::Down
                                           : engine::PointerEvent::Kind::Move,
                                       p.x, p.y});
                break;
            }
            case ScriptEvent::Type::Up: {
                const engine::Point p = platform.roomToWindow(lastX, lastY, world.view());
                out.pointer.push_back({engine::PointerEvent::Kind::Up, p.x, p.y});
                break;
            }
            case ScriptEvent::Type::Key:
                out.keys.push_back(e.key);
                break;
            case ScriptEvent::Type::Text:
                out.text += e.text;
                break;
            case ScriptEvent::Type::Answer:
                if (!platform.dialogs().answer(e.yes))
                    world.log().line(std::string("answer ") + (e.yes ? "yes" : "no") +
                                     ": no question is pending");
                break;
            case ScriptEvent::Type::Ads: {
                engine::AsyncEvent event;
                event.kind = engine::AsyncKind::AdsEvent;
                event.result.values = e.values;
                event.result.values["type"] = std::to_string(e.code);
                platform.post(std::move(event));
                break;
            }
            case ScriptEvent::Type::Dump:
                dumpNow = true;
                break;
            case ScriptEvent::Type::Quit:
                quitNow = true;
                break;
        }
    }
}

// Hands the asynchronous results that have arrived to the world, in order.
void deliverAsync(engine::Platform& platform, engine::World& world) {
    for (const engine::AsyncEvent& event : platform.takeAsync()) {
        switch (event.kind) {
            case engine::AsyncKind::ImageLoaded:
                world.deliver(&engine::Instance::onImageLoaded, event.result);
                break;
            case engine::AsyncKind::HttpResult:
                world.deliver(&engine::Instance::onHttpResult, event.result);
                break;
            case engine::AsyncKind::DialogResult:
                world.deliver(&engine::Instance::onDialogResult, event.result);
                break;
            case engine::AsyncKind::AdsEvent:
                world.deliver(&engine::Instance::onAdsEvent, event.result);
                break;
        }
    }
}

// Refuses a run before frame 1 as a bad value would be: one line, the usage, exit 2.
int refuse(const std::string& why) {
    std::fprintf(stderr, "petals: %s\n%s", why.c_str(), usageText().c_str());
    return 2;
}

}  // namespace

struct GameRun::State {
    explicit State(CommandLine options) : o(std::move(options)) {}

    const CommandLine o;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    InputScript script;
    engine::Log log;
    StateDump dump;
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::Random> random;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::Overlay> overlay;
    std::unique_ptr<FrameClock> clock;
    Uint64 ticksPerSecond = 1;
    FrameStats stats, recent;
    Uint64 lastReport = 0;
    engine::FrameInput input;
    engine::FrameEvents events;
    Autoplay autoplay;
    bool running = false;
    bool presented = false;
    bool finishNextTurn = false;  // finishStarting() is due at the next step
    bool finished = false;
    long long dumpedFrame = 0;
};

GameRun::GameRun(CommandLine options) : s_(std::make_unique<State>(std::move(options))) {}

GameRun::~GameRun() = default;

std::optional<int> GameRun::start() {
    State& s = *s_;
    const CommandLine& o = s.o;
    if (const std::string problem = checkRunFiles(o); !problem.empty()) return refuse(problem);
    if (!o.inputFile.empty()) {
        std::string error;
        if (!s.script.load(o.inputFile, error)) return refuse(error);
    }
    engine::Log& log = s.log;
    std::string areaProblem, logProblem;
    const std::string area = engine::fileAreaFor(o.dataDir, areaProblem);
    std::string why;
    if (o.logFile == "-") {
        log.toStderr(true);
    } else if (!o.logFile.empty()) {
        if (!log.openFile(o.logFile, &why))
            return refuse("cannot write the log file " + o.logFile + ": " + why);
    } else if (!log.openRotated(area + "petals.log", &why)) {
        // Not asked for by name: the run goes on without a log file.
        logProblem =
            "cannot write the log file " + area + "petals.log (" + why + "); no log is kept";
        log.warningsOnly();
    }
    // In the order they happened: the folder first, then the log file that failed in it.
    if (!areaProblem.empty()) log.warn(areaProblem);
    if (!logProblem.empty()) log.warn(logProblem);
    if (!o.dumpFile.empty() && !s.dump.open(o.dumpFile, why))
        return refuse("cannot write the dump file " + o.dumpFile + ": " + why);
    // The dump is what reads the log's lines and the device's journal: without one they
    // are not kept, so a long run does not grow by what nobody will read.
    log.keepLines(s.dump.isOpen());

    // A broken install says what is missing before a window opens.
    const std::string assets = findAssets();
    if (const std::string missing =
            engine::host::assetsArriveWhole() ? std::string() : checkAssets(assets);
        !missing.empty()) {
        std::fprintf(stderr, "petals: %s\n", missing.c_str());
        log.line(missing);
        return 1;
    }

    engine::SdlOptions device;
    device.headless = o.headless;
    device.windowW = o.windowW;
    device.windowH = o.windowH;
    device.fitDisplay = !o.windowGiven;
    device.system = o.system;
    device.deviceKind = o.deviceKind;
    device.dataDir = o.dataDir;
    device.fileArea = area;  // worked out once, above, for the log
    device.launch = !o.noLaunch;
    device.assetDir = assets;
    s.platform = std::make_unique<engine::SdlPlatform>(device);
    engine::SdlPlatform& platform = *s.platform;
    platform.journal().keep(s.dump.isOpen());
    if (!platform.init(log)) {
        std::fprintf(stderr, "petals: the device could not be started (the log says more)\n");
        return 1;
    }
    if (o.logFile.empty()) log.note("log: " + area + "petals.log");

    s.random = std::make_unique<engine::Random>(o.game.seed.value_or(0));
    s.world = std::make_unique<engine::World>(log, *s.random, platform.sprites(), platform);
    engine::World& world = *s.world;
    world.state<RunOptions>() = o.game;
    add_game_rooms(world);
    world.start();
    // The drawn question and notes, over every room.
    loadOverlayFonts(platform);
    s.overlay = std::make_unique<engine::Overlay>(platform.dialogs(), platform.notices(),
                                                  platform.canvas(), overlayLook());

    // Logic runs at a fixed 60 frames per second whatever the display's refresh rate;
    // headless runs take no breaks.
    s.ticksPerSecond = SDL_GetPerformanceFrequency();
    s.clock = std::make_unique<FrameClock>(s.ticksPerSecond, SDL_GetPerformanceCounter());
    s.lastReport = SDL_GetPerformanceCounter();
    s.running = true;
    return std::nullopt;
}

bool GameRun::step() {
    State& s = *s_;
    if (!s.running) return false;
    const CommandLine& o = s.o;
    engine::SdlPlatform& platform = *s.platform;
    engine::World& world = *s.world;
    engine::FrameEvents& events = s.events;
    if (s.finishNextTurn) {
        s.finishNextTurn = false;
        platform.finishStarting();
    }
    platform.pollEvents(events);
    if (events.quit) {
        s.running = false;
        return false;
    }
    if (events.resized) {
        // Between frames, as the world expects: the view is fitted again first.
        events.resized = false;
        world.deliverResize();
    }
    FrameClock& clock = *s.clock;
    const long long skippedBefore = clock.skipped();
    const int due = o.headless ? 1 : clock.due(SDL_GetPerformanceCounter());
    // A whole frame is the logic frames since the last drawn one and its drawing, on the
    // same clock as the drawing.
    const std::clock_t frameStart = std::clock();
    for (int i = 0; i < due && s.running; ++i) {
        const long long frame = world.frame() + 1;
        bool dumpNow = false, quitNow = false;
        addScriptEvents(s.script.eventsAt(frame), platform, world, events, dumpNow, quitNow);
        if (o.autoplay)
            addScriptEvents(s.autoplay.next(world), platform, world, events, dumpNow, quitNow);
        s.input = engine::foldFrameInput(events, s.input, platform.windowSize(),
                                         platform.screen().surfaceSize(), world.view());
        events.clear();
        // Results that came since the last frame (a script's among them) come first.
        deliverAsync(platform, world);
        s.overlay->advance();
        world.runFrame(s.overlay->filter(s.input, world.view()));
        platform.audio().tick();
        platform.setTextInput(world.wantsText());
        const bool last = quitNow || (o.frames && frame >= *o.frames);
        if (s.dump.isOpen() && (dumpNow || last || (o.dumpEvery && frame % o.dumpEvery == 0))) {
            s.dump.write(world);
            s.dumpedFrame = frame;
        }
        if (last) s.running = false;
    }
    // Frames the logic ran past without drawing them, or skipped altogether.
    const long long missed = std::max(0, due - 1) + (clock.skipped() - skippedBefore);
    s.stats.missed(missed);
    s.recent.missed(missed);
    if (due > 0) {
        // CPU time of the whole process: a renderer's worker threads count, waits for
        // the display do not.
        const std::clock_t drawStart = std::clock();
        platform.beginFrame(world.view(), engine::Colour::black());
        world.draw(platform.canvas());
        s.overlay->draw(platform.canvas(), world.view());
        platform.endFrame();
        const std::clock_t drawEnd = std::clock();
        const double drawMillis = double(drawEnd - drawStart) * 1000.0 / CLOCKS_PER_SEC;
        const double frameMillis = double(drawEnd - frameStart) * 1000.0 / CLOCKS_PER_SEC;
        s.stats.drawn(drawMillis, frameMillis);
        s.recent.drawn(drawMillis, frameMillis);
        if (!s.presented) {
            s.presented = true;
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - s.started;
            s.log.note("startup: first frame presented after " +
                       std::to_string(static_cast<int>(took.count())) + " ms");
            // A run that ends with its first frame has no use for the rest. Where the
            // frame shows only once this turn is over, the rest waits for the next turn.
            if (s.running && engine::host::framesShowAfterTheTurn())
                s.finishNextTurn = true;
            else if (s.running)
                platform.finishStarting();
        }
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    if (o.stats && now - s.lastReport >= kStatsSeconds * s.ticksPerSecond) {
        s.log.note(s.recent.summary(platform.rendererName(),
                                    "frames, last " + std::to_string(kStatsSeconds) + " s"));
        s.recent.reset();
        s.lastReport = now;
    }
    return s.running;
}

std::uint64_t GameRun::ticksUntilNextFrame() const {
    if (s_->o.headless || !s_->clock) return 0;
    return s_->clock->untilNext(SDL_GetPerformanceCounter());
}

int GameRun::finish() {
    State& s = *s_;
    if (s.finished || !s.world) return 0;
    s.finished = true;
    s.running = false;
    s.log.note(s.stats.summary(s.platform->rendererName()));
    // A run ended by closing the window still leaves its last frame in the dump.
    if (s.dump.isOpen() && s.world->frame() > s.dumpedFrame) s.dump.write(*s.world);
    // A dump or log that lost lines makes the run a failure, said once when it happened.
    return s.dump.failed() || s.log.failed() ? 1 : 0;
}

bool GameRun::presented() const { return s_->presented; }
bool GameRun::over() const { return !s_->running; }
engine::World& GameRun::world() { return *s_->world; }
engine::SdlPlatform& GameRun::platform() { return *s_->platform; }

int runGame(const CommandLine& options) {
    GameRun run(options);
    if (const std::optional<int> refused = run.start()) return *refused;
    // Between frames the loop sleeps in one timed wait.
    const std::uint64_t ticksPerSecond = SDL_GetPerformanceFrequency();
    while (run.step()) {
        const std::uint64_t wait = run.ticksUntilNextFrame();
        if (wait > 0)
            std::this_thread::sleep_for(
                std::chrono::nanoseconds(wait * 1'000'000'000ULL / ticksPerSecond));
    }
    return run.finish();
}
