// The run loop's timing: the fixed 60 frames per second of the logic whatever the
// display does, and the frame statistics line of the log.
#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "app/frame_clock.h"
#include "app/frame_stats.h"

namespace {

constexpr std::uint64_t kTicks = 1'000'000'000;  // a nanosecond counter, as on Linux

struct Pace {
    const char* name;
    double wakeHz;  // how often the loop comes round (a display's vsync, say)
    double seconds;
};

const Pace kPaces[] = {
    {"vsync_60", 60, 10},   {"vsync_59_94", 59.94, 10}, {"vsync_120", 120, 10},
    {"vsync_144", 144, 10}, {"vsync_30", 30, 10},       {"waking_1000", 1000, 3},
};

class LogicRate : public ::testing::TestWithParam<Pace> {};

// However often the loop comes round, the logic runs 60 frames a second, never more
// than a few at once, and none is lost.
TEST_P(LogicRate, IsSixtyFramesASecond) {
    const Pace& p = GetParam();
    FrameClock clock(kTicks, 5'000);
    long long frames = 0;
    int most = 0;
    const auto wakes = static_cast<long long>(p.wakeHz * p.seconds);
    for (long long i = 0; i <= wakes; ++i) {
        const auto now = 5'000 + static_cast<std::uint64_t>(double(i) * double(kTicks) / p.wakeHz);
        const int due = clock.due(now);
        frames += due;
        most = std::max(most, due);
        EXPECT_LE(clock.untilNext(now), kTicks / 60 + 1);
    }
    EXPECT_NEAR(double(frames), 60 * p.seconds, 1.0);
    EXPECT_LE(most, 60.0 / p.wakeHz + 1);
    EXPECT_EQ(clock.skipped(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paces, LogicRate, ::testing::ValuesIn(kPaces),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FrameClock, WaitsUntilTheNextFrameAndCatchesUpAFewAtMost) {
    FrameClock clock(kTicks, 0);
    EXPECT_EQ(clock.due(0), 1);  // frame 0 is due at once, frame k at k / 60 s
    EXPECT_EQ(clock.due(1'000'000), 0);
    EXPECT_EQ(clock.untilNext(1'000'000), kTicks / 60 - 1'000'000);
    // Three frames late: all three come at once, and the wait is the rest of the next.
    EXPECT_EQ(clock.due(kTicks / 20 + 10), 3);
    EXPECT_EQ(clock.skipped(), 0);
    // A second's stall: a burst, the rest skipped and counted, and back on the beat.
    EXPECT_EQ(clock.due(kTicks + kTicks / 20 + 10), FrameClock::kMaxBurst);
    EXPECT_EQ(clock.skipped(), 60 - FrameClock::kMaxBurst);
    EXPECT_EQ(clock.due(kTicks + kTicks / 20 + 20), 0);
    EXPECT_GT(clock.untilNext(kTicks + kTicks / 20 + 20), 0u);
    // A day's suspend costs no time to skip.
    const std::uint64_t day = 86'400 * kTicks;
    EXPECT_EQ(clock.due(day), FrameClock::kMaxBurst);
    EXPECT_EQ(clock.due(day), 0);
    const long long ran = 1 + 3 + 2 * FrameClock::kMaxBurst, dueByThen = 86'400LL * 60 + 1;
    EXPECT_EQ(clock.skipped(), dueByThen - ran);
}

const std::regex kLine(
    R"(frames: renderer [a-z0-9]+, \d+ drawn, draw median \d+\.\d ms, p99 \d+\.\d ms, )"
    R"(max \d+\.\d ms, frame median \d+\.\d ms, p99 \d+\.\d ms, max \d+\.\d ms, \d+ missed)");

TEST(FrameStats, SummarizesDrawAndWholeFrameTimesAndMissedFrames) {
    FrameStats stats;
    EXPECT_EQ(stats.summary("software"),
              "frames: renderer software, 0 drawn, draw median 0.0 ms, p99 0.0 ms, max 0.0 ms, "
              "frame median 0.0 ms, p99 0.0 ms, max 0.0 ms, 0 missed");
    // 98 quick frames, one slow, one very slow (beyond the histogram); the logic adds a
    // little to each, and most to one whose drawing is quick (a snapshot's frame, say).
    for (int i = 0; i < 97; ++i) stats.drawn(2.0 + 0.01 * (i % 10), 2.53 + 0.01 * (i % 10));
    stats.drawn(2.0, 40.0);
    stats.drawn(9.0, 9.2);
    stats.drawn(450.0, 451.0);
    stats.missed(3);
    EXPECT_NEAR(stats.draw().percentile(0.5), 2.05, 0.001);  // the 50th frame drew in 2.04 ms
    EXPECT_NEAR(stats.draw().percentile(0.99), 9.0, 0.011);
    EXPECT_EQ(stats.draw().percentile(1.0), 450.0);
    EXPECT_EQ(stats.draw().max(), 450.0);
    EXPECT_NEAR(stats.frame().percentile(0.5), 2.58, 0.001);
    EXPECT_NEAR(stats.frame().percentile(0.99), 40.0, 0.011);
    EXPECT_EQ(stats.frame().max(), 451.0);
    const std::string line = stats.summary("opengl");
    EXPECT_TRUE(std::regex_match(line, kLine)) << line;
    EXPECT_EQ(line,
              "frames: renderer opengl, 100 drawn, draw median 2.0 ms, p99 9.0 ms, max 450.0 ms, "
              "frame median 2.6 ms, p99 40.0 ms, max 451.0 ms, 3 missed");
    stats.reset();
    EXPECT_EQ(stats.drawnCount(), 0);
    EXPECT_EQ(stats.missedCount(), 0);
    EXPECT_EQ(stats.draw().max(), 0);
    EXPECT_EQ(stats.frame().max(), 0);
}

TEST(FrameStats, AWholeFrameIsNeverShorterThanItsDrawingAndBadClocksCountAsNothing) {
    FrameStats stats;
    stats.drawn(3.0, 1.0);  // a frame clock read coarser than the drawing's
    EXPECT_EQ(stats.frame().max(), 3.0);
    stats.reset();
    stats.drawn(-1, -2);  // a clock that stepped back
    EXPECT_EQ(stats.draw().max(), 0);
    EXPECT_EQ(stats.frame().max(), 0);
    EXPECT_EQ(stats.drawnCount(), 1);
}

}  // namespace
