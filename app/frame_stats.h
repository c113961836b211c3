// FrameStats: how long frames take, for the diagnostic log. Each drawn frame gives two
// times: its drawing (from the start of the drawing until it is presented) and the whole
// frame (the logic frames run since the last drawn one, then the drawing). Each goes into
// a histogram of 10-microsecond steps (constant memory however long the run), and frames
// that were due but never drawn count as missed. summary() is one line:
//   frames: renderer opengl, 1234 drawn, draw median 2.1 ms, p99 3.4 ms, max 7.9 ms,
//   frame median 2.2 ms, p99 3.6 ms, max 9.0 ms, 3 missed
// The run loop times both as the CPU time the process spends: every thread counts (a
// renderer rasterizing on four cores for 1 ms counts 4 ms, a worker encoding a picture
// counts in the frames it overlaps) and waits for the display's vsync do not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FrameStats {
public:
    // Times in milliseconds, to a histogram's step.
    class Times {
    public:
        Times();
        void add(double millis);
        long long count() const { return count_; }
        // The time that `fraction` (0 to 1) of the entries took at most; 0 when empty.
        double percentile(double fraction) const;
        double max() const { return max_; }
        void reset();

    private:
        static constexpr double kStep = 0.01;  // milliseconds per histogram bin
        static constexpr int kBins = 20000;    // up to 200 ms; longer times share the last
        std::vector<std::uint32_t> bins_;
        long long count_ = 0;
        double max_ = 0;
    };

    // A frame was drawn in `drawMillis`, and took `frameMillis` with its logic.
    void drawn(double drawMillis, double frameMillis);
    // `count` frames were due and not drawn.
    void missed(long long count) { missed_ += count; }

    long long drawnCount() const { return draw_.count(); }
    long long missedCount() const { return missed_; }
    const Times& draw() const { return draw_; }
    const Times& frame() const { return frame_; }

    // The line for the log, naming `renderer`, headed `label`.
    std::string summary(const std::string& renderer, const std::string& label = "frames") const;
    // Forgets everything (a new period begins).
    void reset();

private:
    Times draw_, frame_;
    long long missed_ = 0;
};
