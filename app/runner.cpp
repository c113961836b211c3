#include "app/runner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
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

int runGame(const CommandLine& o) {
    const auto started = std::chrono::steady_clock::now();
    if (const std::string problem = checkRunFiles(o); !problem.empty()) return refuse(problem);
    InputScript script;
    if (!o.inputFile.empty()) {
        std::string error;
        if (!script.load(o.inputFile, error)) return refuse(error);
    }
    engine::Log log;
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
    StateDump dump;
    if (!o.dumpFile.empty() && !dump.open(o.dumpFile, why))
        return refuse("cannot write the dump file " + o.dumpFile + ": " + why);
    // The dump is what reads the log's lines and the device's journal: without one they
    // are not kept, so a long run does not grow by what nobody will read.
    log.keepLines(dump.isOpen());

    // A broken install says what is missing before a window opens.
    const std::string assets = findAssets();
    if (const std::string missing = checkAssets(assets); !missing.empty()) {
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
    engine::SdlPlatform platform(device);
    platform.journal().keep(dump.isOpen());
    if (!platform.init(log)) {
        std::fprintf(stderr, "petals: the device could not be started (the log says more)\n");
        return 1;
    }
    if (o.logFile.empty()) log.note("log: " + area + "petals.log");

    engine::Random random(o.game.seed.value_or(0));
    engine::World world(log, random, platform.sprites(), platform);
    world.state<RunOptions>() = o.game;
    add_game_rooms(world);
    world.start();
    // The drawn question and notes, over every room.
    loadOverlayFonts(platform);
    engine::Overlay overlay(platform.dialogs(), platform.notices(), platform.canvas(),
                            overlayLook());

    // Logic runs at a fixed 60 frames per second whatever the display's refresh rate;
    // headless runs take no breaks. Between frames the loop sleeps in one timed wait.
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    FrameClock clock(ticksPerSecond, SDL_GetPerformanceCounter());
    FrameStats stats, recent;
    Uint64 lastReport = SDL_GetPerformanceCounter();
    engine::FrameInput input;
    engine::FrameEvents events;
    Autoplay autoplay;
    bool running = true;
    bool presented = false;
    long long dumpedFrame = 0;
    while (running) {
        platform.pollEvents(events);
        if (events.quit) break;
        if (events.resized) {
            // Between frames, as the world expects: the view is fitted again first.
            events.resized = false;
            world.deliverResize();
        }
        const long long skippedBefore = clock.skipped();
        const int due = o.headless ? 1 : clock.due(SDL_GetPerformanceCounter());
        for (int i = 0; i < due && running; ++i) {
            const long long frame = world.frame() + 1;
            bool dumpNow = false, quitNow = false;
            addScriptEvents(script.eventsAt(frame), platform, world, events, dumpNow, quitNow);
            if (o.autoplay)
                addScriptEvents(autoplay.next(world), platform, world, events, dumpNow, quitNow);
            input = engine::foldFrameInput(events, input, platform.windowSize(),
                                           platform.screen().surfaceSize(), world.view());
            events.clear();
            // Results that came since the last frame (a script's among them) come first.
            deliverAsync(platform, world);
            overlay.advance();
            world.runFrame(overlay.filter(input, world.view()));
            platform.audio().tick();
            platform.setTextInput(world.wantsText());
            const bool last = quitNow || (o.frames && frame >= *o.frames);
            if (dump.isOpen() && (dumpNow || last || (o.dumpEvery && frame % o.dumpEvery == 0))) {
                dump.write(world);
                dumpedFrame = frame;
            }
            if (last) running = false;
        }
        // Frames the logic ran past without drawing them, or skipped altogether.
        const long long missed = std::max(0, due - 1) + (clock.skipped() - skippedBefore);
        stats.missed(missed);
        recent.missed(missed);
        if (due > 0) {
            // CPU time of the whole process: a renderer's worker threads count, waits for
            // the display do not.
            const std::clock_t drawStart = std::clock();
            platform.beginFrame(world.view(), engine::Colour::black());
            world.draw(platform.canvas());
            overlay.draw(platform.canvas(), world.view());
            platform.endFrame();
            const double drawMillis = double(std::clock() - drawStart) * 1000.0 / CLOCKS_PER_SEC;
            stats.drawn(drawMillis);
            recent.drawn(drawMillis);
            if (!presented) {
                presented = true;
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - started;
                log.note("startup: first frame presented after " +
                         std::to_string(static_cast<int>(took.count())) + " ms");
                // A run that ends with its first frame has no use for the rest.
                if (running) platform.finishStarting();
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if (o.stats && now - lastReport >= kStatsSeconds * ticksPerSecond) {
            log.note(recent.summary(platform.rendererName(),
                                    "frames, last " + std::to_string(kStatsSeconds) + " s"));
            recent.reset();
            lastReport = now;
        }
        if (!o.headless && running) {
            const Uint64 wait = clock.untilNext(now);
            if (wait > 0)
                std::this_thread::sleep_for(
                    std::chrono::nanoseconds(wait * 1'000'000'000ULL / ticksPerSecond));
        }
    }
    log.note(stats.summary(platform.rendererName()));
    // A run ended by closing the window still leaves its last frame in the dump.
    if (dump.isOpen() && world.frame() > dumpedFrame) dump.write(world);
    // A dump or log that lost lines makes the run a failure, said once when it happened.
    return dump.failed() || log.failed() ? 1 : 0;
}
