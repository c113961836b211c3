// FrameStats: how long frames take to draw, for the diagnostic log. Each drawn frame's
// time goes into a histogram of 10-microsecond steps (constant memory however long the
// run), and frames that were due but never drawn count as missed. summary() is one line:
//   frames: renderer opengl, 1234 drawn, draw median 2.1 ms, p99 3.4 ms, max 7.9 ms, 3 missed
// The run loop times a frame as the CPU time the process spends from the start of its
// drawing until it is presented: every thread counts (a renderer rasterizing on four cores
// for 1 ms counts 4 ms) and waits for the display's vsync do not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FrameStats {
public:
    FrameStats();

    // A frame was drawn in `millis` milliseconds.
    void drawn(double millis);
    // `count` frames were due and not drawn.
    void missed(long long count) { missed_ += count; }

    long long drawnCount() const { return drawn_; }
    long long missedCount() const { return missed_; }
    // The draw time that `fraction` (0 to 1) of the frames took at most, in milliseconds,
    // to the histogram's step; 0 when nothing was drawn.
    double percentile(double fraction) const;
    double maxMillis() const { return max_; }

    // The line for the log, naming `renderer`, headed `label`.
    std::string summary(const std::string& renderer, const std::string& label = "frames") const;
    // Forgets everything (a new period begins).
    void reset();

private:
    static constexpr double kStep = 0.01;  // milliseconds per histogram bin
    static constexpr int kBins = 20000;    // up to 200 ms; longer frames share the last
    std::vector<std::uint32_t> bins_;
    long long drawn_ = 0, missed_ = 0;
    double max_ = 0;
};
