/*
 * Writes lines to one sink at once and keeps copies in memory for take(). line() does both, note()
 * only writes, and warn() also sees to the terminal. When a file write fails, writeOut() closes
 * the file and leaves no sink; later lines can still be kept, and warnings still reach standard
 * error.
 */
#include "engine/core/log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

Log::~Log() {
    if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path, std::string* why) {
    // Cleared so that an older error is not reported as the reason.
    errno = 0;
    // Close-on-exec: a program the game starts gets the log only where it is given it.
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (!file) {
        if (why) *why = errno ? std::strerror(errno) : "cannot be opened";
        return false;
    }
    // The old file is closed only once the new one is open, so a failed open leaves the current
    // sink in place.
    if (file_) std::fclose(file_);
    file_ = file;
    path_ = path;
    stderr_ = false;
    failed_ = false;
    fileWarnings_ = true;
    return true;
}

bool Log::openRotated(const std::string& path, std::string* why) {
    std::error_code error;
    if (std::filesystem::exists(path, error))
        std::filesystem::rename(path, path + ".1", error);  // a failure only loses history
    return openFile(path, why);
}

int Log::descriptor() const { return file_ ? fileno(file_) : -1; }

void Log::line(const std::string& text) {
    note(text);
    keepLine(text);
}

void Log::warn(const std::string& text) {
    if (stderr_ && !file_) {
        note("petals: " + text);  // the terminal is the sink: shown once
        keepLine(text);
        return;
    }
    line(text);
    if (fileWarnings_) std::fprintf(stderr, "petals: %s\n", text.c_str());
}

void Log::note(const std::string& text) { writeOut(text); }

void Log::writeOut(const std::string& text) {
    if (file_) {
        if (std::fprintf(file_, "%s\n", text.c_str()) < 0 || std::fflush(file_) != 0) {
            // Saved first, because the calls that follow may change errno.
            const int code = errno;
            std::fprintf(stderr, "petals: cannot write the log file %s: %s\n", path_.c_str(),
                         std::strerror(code));
            std::fclose(file_);
            file_ = nullptr;
            stderr_ = false;
            failed_ = true;
        }
    } else if (stderr_) {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

void Log::keepLine(const std::string& text) {
    // Bounded as well, for a run whose dumps are far apart.
    if (keep_ && recent_.size() < 100000) recent_.push_back(text);
}

void Log::keepLines(bool on) {
    keep_ = on;
    // Swapping with an empty vector releases the storage, which clear() would keep.
    if (!on) std::vector<std::string>().swap(recent_);
}

std::vector<std::string> Log::take() {
    std::vector<std::string> out;
    // Hands the lines over without copying them and leaves recent_ empty for the next stretch.
    out.swap(recent_);
    return out;
}

}  // namespace engine

#include <cmath>

namespace engine {
std::string numberText(double value) {
    char buffer[64];
    if (value == 0) value = 0;  // negative zero prints as "0", not "-0"
    // 3 prints as "3" and 1.6 as "1.60"; whole numbers from 1e15 up take the second form, so 1e15
    // prints as "1000000000000000.00".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}
}  // namespace engine
