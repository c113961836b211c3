// The run: set-up builds the device, the world and the game's rooms from the command
// line; step() is one turn of the host's loop: it takes the device's events, runs the
// logic frames that are due at a fixed 60 per second (one per turn headless), feeding
// real and scripted input, draws once and dumps the world when asked. The desktop's loop
// (runGame) calls step() and sleeps until the next frame is due; a browser page calls it
// from every animation frame, whatever the display's rate.
//
//   GameRun run(options);
//   if (const auto refused = run.start()) return *refused;
//   while (run.step()) wait(run.ticksUntilNextFrame());
//   return run.finish();
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/cli.h"

namespace engine {
class SdlPlatform;
class World;
}  // namespace engine

class GameRun {
public:
    explicit GameRun(CommandLine options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Everything before frame 1. Returns the exit code when the run cannot start (2 for
    // a file that cannot be used as given, 1 for a broken install or no device), after
    // saying why; nothing when it is ready for step().
    std::optional<int> start();
    // One turn of the loop; false once the run is over (quit, window closed, --frames
    // ran out).
    bool step();
    // Performance-counter ticks until the next logic frame is due; 0 headless.
    std::uint64_t ticksUntilNextFrame() const;
    // Ends the run: the frame statistics, the last frame into the dump. Returns the exit
    // code. Once; step() must not be called after it.
    int finish();

    // Whether a frame has been presented yet.
    bool presented() const;
    // Whether the run is over.
    bool over() const;
    // The world and the device, once start() has succeeded.
    engine::World& world();
    engine::SdlPlatform& platform();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Runs the game in the desktop's loop; returns the process exit code.
int runGame(const CommandLine& options);
