#include "engine/core/log.h"

namespace engine {

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    if (file_) std::fclose(file_);
    file_ = file;
    stderr_ = false;
    return true;
}

void Log::line(const std::string& text) {
    note(text);
    // Bounded so a run without dumps cannot grow without end.
    if (recent_.size() < 100000) recent_.push_back(text);
}

void Log::note(const std::string& text) {
    if (file_) {
        std::fprintf(file_, "%s\n", text.c_str());
        std::fflush(file_);
    } else if (stderr_) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

std::vector<std::string> Log::take() {
    std::vector<std::string> out;
    out.swap(recent_);
    return out;
}

}  // namespace engine

#include <cmath>

namespace engine {
std::string numberText(double value) {
    char buffer[64];
    if (value == 0) value = 0;  // negative zero prints as "0", not "-0"
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}
}  // namespace engine
