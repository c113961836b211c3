// DesktopOpener: hands addresses to the system's opener and keeps what it says off the
// game's terminal. On Linux and the other free desktops it starts `xdg-open <address>`
// (found on PATH, never through a shell) with standard input from /dev/null and both
// output streams sent to the log file, or to /dev/null when there is none, in a process
// group of its own (a Ctrl+C meant for the game leaves the browser alone). Elsewhere it
// is SDL_OpenURL, whose openers print nowhere.
//
// Children are not waited for: a browser may run long after the game. Those that have
// ended are collected at the next open and whenever reap() is called; one that ended
// with a failure (xdg-open: no program for the address) gets a log line then.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Log;

class DesktopOpener {
public:
    // Starts the opener for `address`, its output going to `outputFd` (-1: nowhere).
    // False with the reason in `error` when it cannot be started.
    bool open(const std::string& address, int outputFd, std::string& error, Log& log);
    // Collects the openers that have ended, logging those that failed; returns how many
    // still run.
    int reap(Log& log);

private:
    struct Child {
        int pid;
        std::string address;
    };
    std::vector<Child> children_;
};

}  // namespace engine
