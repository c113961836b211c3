#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FrameStats::FrameStats() : bins_(kBins, 0) {}

void FrameStats::drawn(double millis) {
    if (!(millis >= 0)) millis = 0;
    const auto bin = static_cast<std::size_t>(std::min(millis / kStep, double(kBins - 1)));
    ++bins_[bin];
    ++drawn_;
    max_ = std::max(max_, millis);
}

double FrameStats::percentile(double fraction) const {
    if (drawn_ == 0) return 0;
    // The smallest time that at least this share of the frames did not exceed.
    const auto wanted =
        std::max<long long>(1, static_cast<long long>(std::ceil(fraction * double(drawn_))));
    long long seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[static_cast<std::size_t>(i)];
        // The last bin holds every longer frame, of which only the longest is known.
        if (seen >= wanted) return i == kBins - 1 ? max_ : std::min((i + 1) * kStep, max_);
    }
    return max_;
}

std::string FrameStats::summary(const std::string& renderer, const std::string& label) const {
    char line[320];
    std::snprintf(line, sizeof line,
                  "%s: renderer %s, %lld drawn, draw median %.1f ms, p99 %.1f ms, max %.1f ms, "
                  "%lld missed",
                  label.c_str(), renderer.empty() ? "none" : renderer.c_str(), drawn_,
                  percentile(0.5), percentile(0.99), max_, missed_);
    return line;
}

void FrameStats::reset() {
    std::fill(bins_.begin(), bins_.end(), 0u);
    drawn_ = missed_ = 0;
    max_ = 0;
}
