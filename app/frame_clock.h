// FrameClock: the logic's fixed 60 frames per second on a tick counter (SDL's performance
// counter in the run loop), whatever the display's refresh rate. Frame k is due at
// start + k / fps seconds, computed exactly, so the clock never drifts. A loop that falls
// behind catches up a few frames at once; further behind, it skips the frames it cannot
// catch up, and counts them.
#pragma once

#include <cstdint>

class FrameClock {
public:
    static constexpr int kMaxBurst = 4;  // frames run at once when catching up

    FrameClock(std::uint64_t ticksPerSecond, std::uint64_t start, int fps = 60);

    // How many logic frames are due at `now` (0 to kMaxBurst); they count as run.
    int due(std::uint64_t now);
    // Ticks from `now` until the next frame is due; 0 when it is due already.
    std::uint64_t untilNext(std::uint64_t now) const;
    // Frames skipped so far because the loop was too far behind.
    long long skipped() const { return skipped_; }

private:
    std::uint64_t dueAt(std::uint64_t frame) const;

    std::uint64_t ticksPerSecond_, start_;
    int fps_;
    std::uint64_t next_ = 0;  // the next frame due, by number; frame 0 is due at start
    long long skipped_ = 0;
};
