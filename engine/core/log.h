// The diagnostic log: plain lines for developers, never shown to the player. Lines go
// to a sink (standard error or a file) at once and are kept until the next take(), so
// a state dump can list what was written since the previous one.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Sends lines to `path` (truncated); false when it cannot be opened.
    bool openFile(const std::string& path);
    // Sends lines to standard error (the default) or nowhere.
    void toStderr(bool on) { stderr_ = on; }
    // Writes one line.
    void line(const std::string& text);
    // Writes one line that take() will not return: measurements such as timings, which
    // differ from run to run and would make two runs of the same seed dump differently.
    void note(const std::string& text);
    // The lines written since the last take().
    std::vector<std::string> take();

private:
    std::FILE* file_ = nullptr;
    bool stderr_ = true;
    std::vector<std::string> recent_;
};

}  // namespace engine

namespace engine {
// The engine's usual text form of a number: whole numbers without decimals, others
// with two decimals ("1.60"), as the diagnostic lines print them.
std::string numberText(double value);
}  // namespace engine
