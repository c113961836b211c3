// TestWorld: a world on the null platform with the game's real sprites (masks only, no
// renderer), a quiet log and a fixed seed, plus helpers that play pointer input frame
// by frame the way the real input path delivers it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/null/null_platform.h"

namespace testing_support {

// The game's sprites, loaded once per test program.
engine::SpriteBank& sharedSprites();

class TestWorld {
public:
    explicit TestWorld(unsigned long long seed = 1);

    // Runs n frames with the pointer as it stands (held or not, not moving).
    void frames(int n = 1);
    // One frame in which the pointer goes down at (x, y).
    void press(double x, double y);
    // One frame with the pointer held at (x, y).
    void hold(double x, double y);
    // One frame in which the pointer is lifted (at its last position unless moved).
    void release();
    void release(double x, double y);
    // Lines the log got since the last call.
    std::vector<std::string> logLines() { return log.take(); }

    engine::Log log;
    engine::Random random;
    engine::NullPlatform platform;
    engine::World world;

private:
    engine::FrameInput pointer_;
};

}  // namespace testing_support
