#include "app/frame_clock.h"

FrameClock::FrameClock(std::uint64_t ticksPerSecond, std::uint64_t start, int fps)
    : ticksPerSecond_(ticksPerSecond > 0 ? ticksPerSecond : 1),
      start_(start),
      fps_(fps > 0 ? fps : 60) {}

std::uint64_t FrameClock::dueAt(std::uint64_t frame) const {
    // Whole seconds and the rest apart, so a long run cannot overflow.
    const std::uint64_t fps = static_cast<std::uint64_t>(fps_);
    return start_ + frame / fps * ticksPerSecond_ + frame % fps * ticksPerSecond_ / fps;
}

int FrameClock::due(std::uint64_t now) {
    int count = 0;
    while (count < kMaxBurst && dueAt(next_) <= now) ++next_, ++count;
    if (dueAt(next_) <= now) {
        // Too far behind (a stall, a suspended machine): the rest is let go, and the
        // next frame is the first one due after now.
        const std::uint64_t elapsed = now - start_, fps = static_cast<std::uint64_t>(fps_);
        const std::uint64_t first =
            elapsed / ticksPerSecond_ * fps + elapsed % ticksPerSecond_ * fps / ticksPerSecond_ + 1;
        skipped_ += static_cast<long long>(first - next_);
        next_ = first;
    }
    return count;
}

std::uint64_t FrameClock::untilNext(std::uint64_t now) const {
    const std::uint64_t at = dueAt(next_);
    return at > now ? at - now : 0;
}
