/*
 * Drives a world one frame at a time from a remembered pointer: each helper updates that state,
 * passes the world a copy carrying any press or release edge, then ticks the audio.
 */
#include "tests/support/test_world.h"

namespace testing_support {

engine::SpriteBank& sharedSprites() {
    // Never deleted, so the reference each world takes stays valid until the process ends.
    static engine::SpriteBank* bank = [] {
        auto* made = new engine::SpriteBank();
        engine::Log quiet;
        quiet.toStderr(false);
        made->loadAll(PETALS_ASSET_DIR, quiet);
        return made;
    }();
    return *bank;
}

TestWorld::TestWorld(unsigned long long seed)
    : random(seed), world(log, random, sharedSprites(), platform) {
    log.toStderr(false);
}

void TestWorld::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::FrameInput in = pointer_;
        in.pressed = in.released = false;
        in.keys.clear();
        world.runFrame(in);
        platform.audio().tick();
    }
}

void TestWorld::press(double x, double y) {
    pointer_.x = x, pointer_.y = y;
    pointer_.down = true;
    engine::FrameInput in = pointer_;
    // Set on the copy only: after a press, frames(3) gives three frames with the pointer down and
    // no new press.
    in.pressed = true;
    world.runFrame(in);
    platform.audio().tick();
}

// Going through frames() moves the pointer while down, without a press edge.
void TestWorld::hold(double x, double y) {
    pointer_.x = x, pointer_.y = y;
    pointer_.down = true;
    frames(1);
}

void TestWorld::release() { release(pointer_.x, pointer_.y); }

void TestWorld::release(double x, double y) {
    pointer_.x = x, pointer_.y = y;
    pointer_.down = false;
    engine::FrameInput in = pointer_;
    in.released = true;
    world.runFrame(in);
    platform.audio().tick();
}

}  // namespace testing_support
