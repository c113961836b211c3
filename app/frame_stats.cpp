#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FrameStats::Times::Times() : bins_(kBins, 0) {}

void FrameStats::Times::add(double millis) {
    if (!(millis >= 0)) millis = 0;
    const auto bin = static_cast<std::size_t>(std::min(millis / kStep, double(kBins - 1)));
    ++bins_[bin];
    ++count_;
    max_ = std::max(max_, millis);
}

double FrameStats::Times::percentile(double fraction) const {
    if (count_ == 0) return 0;
    // The smallest time that at least this share of the entries did not exceed.
    const auto wanted =
        std::max<long long>(1, static_cast<long long>(std::ceil(fraction * double(count_))));
    long long seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[static_cast<std::size_t>(i)];
        // The last bin holds every longer time, of which only the longest is known.
        if (seen >= wanted) return i == kBins - 1 ? max_ : std::min((i + 1) * kStep, max_);
    }
    return max_;
}

void FrameStats::Times::reset() {
    std::fill(bins_.begin(), bins_.end(), 0u);
    count_ = 0;
    max_ = 0;
}

void FrameStats::drawn(double drawMillis, double frameMillis) {
    draw_.add(drawMillis);
    // A whole frame holds its drawing, whatever the clocks say.
    frame_.add(std::max(frameMillis, drawMillis));
}

std::string FrameStats::summary(const std::string& renderer, const std::string& label) const {
    char line[400];
    std::snprintf(line, sizeof line,
                  "%s: renderer %s, %lld drawn, draw median %.1f ms, p99 %.1f ms, max %.1f ms, "
                  "frame median %.1f ms, p99 %.1f ms, max %.1f ms, %lld missed",
                  label.c_str(), renderer.empty() ? "none" : renderer.c_str(), draw_.count(),
                  draw_.percentile(0.5), draw_.percentile(0.99), draw_.max(),
                  frame_.percentile(0.5), frame_.percentile(0.99), frame_.max(), missed_);
    return line;
}

void FrameStats::reset() {
    draw_.reset();
    frame_.reset();
    missed_ = 0;
}
