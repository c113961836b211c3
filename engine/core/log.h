// The diagnostic log: plain lines for developers, never shown to the player. Lines go
// to a sink (a file, standard error, or nowhere) at once and are kept until the next
// take(), so a state dump can list what was written since the previous one.
//
// Warnings are lines the person at the terminal should see as well: with a file as the
// sink they also go to standard error as "petals: <text>"; with standard error as the
// sink they are written there once, so prefixed; a quiet log keeps them to itself.
// A sink file that stops taking lines (a full disk) is reported once on standard error
// and then left alone; failed() tells the run loop, which exits 1.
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

    // Sends lines to `path` (truncated); false when it cannot be opened, with the
    // system's reason ("Permission denied") in `why` when given.
    bool openFile(const std::string& path, std::string* why = nullptr);
    // As openFile, but first keeps the previous run's file as `path`.1 (replacing an
    // older one), so each run starts a fresh file and one run back stays readable.
    bool openRotated(const std::string& path, std::string* why = nullptr);
    // Sends lines to standard error (the default) or nowhere.
    void toStderr(bool on) { stderr_ = on; }
    // Keeps lines to itself but still shows warnings on the terminal: for a run whose
    // log file could not be opened.
    void warningsOnly() {
        stderr_ = false;
        fileWarnings_ = true;
    }
    // Writes one line.
    void line(const std::string& text);
    // Writes one line that the terminal shows as well, as "petals: <text>".
    void warn(const std::string& text);
    // Writes one line that take() will not return: measurements such as timings, which
    // differ from run to run and would make two runs of the same seed dump differently.
    void note(const std::string& text);
    // The lines written since the last take().
    std::vector<std::string> take();
    // Whether lines are kept for take() (on by default): off for a run that nothing takes
    // them in, which would otherwise hold up to the cap of them for nothing.
    void keepLines(bool on);
    // The same lines, left in place.
    const std::vector<std::string>& recent() const { return recent_; }
    // Whether a line could not be written to the sink file.
    bool failed() const { return failed_; }
    // The sink file's descriptor, for programs the game starts to write their output to;
    // -1 when the sink is not a file.
    int descriptor() const;

private:
    void writeOut(const std::string& text);
    void keepLine(const std::string& text);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool stderr_ = true;
    bool failed_ = false;
    bool fileWarnings_ = false;  // warnings also reach the terminal (the sink is not it)
    bool keep_ = true;
    std::vector<std::string> recent_;
};

}  // namespace engine

namespace engine {
// The engine's usual text form of a number: whole numbers without decimals, others
// with two decimals ("1.60"), as the diagnostic lines print them.
std::string numberText(double value);
}  // namespace engine
