/*
 * Starts the desktop's opener for an address and later collects its exit status. On the free
 * desktops open() spawns a child and puts it in children_, and reap() polls that list without
 * blocking and drops the children that ended. Elsewhere SDL does the opening and there is no child
 * to follow.
 */
#include "engine/platform/sdl/desktop_opener.h"

#include "engine/core/log.h"

#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__)
#define PETALS_SPAWN_OPENER 1
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// POSIX leaves this declaration to the program; through it the child inherits the game's
// environment.
extern char** environ;
#else
#include <SDL.h>
#endif

namespace engine {

#ifdef PETALS_SPAWN_OPENER

namespace {

// posix_spawn's file actions and attributes, released with the scope.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // A copy would destroy the same spawn objects twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

bool DesktopOpener::open(const std::string& address, int outputFd, std::string& error, Log& log) {
    // Collecting here keeps ended openers from piling up as zombies even if nobody else calls
    // reap().
    reap(log);
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&setup.actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, outputFd, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // File actions run in the order added: standard output is already /dev/null when the error
        // stream is copied from it.
        posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // A fresh process group, no signal blocked, and SIGPIPE as a program expects it.
    sigset_t none, pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Group 0 makes a new group numbered by the child's own pid.
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &pipe);
    // The values set above take effect only for the flags named here.
    posix_spawnattr_setflags(
        &setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // argv needs writable characters, so both strings are local copies that live until the spawn
    // call has returned.
    std::string program = "xdg-open", argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno, so strerror() gets the code itself.
    if (const int code =
            posix_spawnp(&pid, "xdg-open", &setup.actions, &setup.attributes, argv, environ);
        code != 0) {
        error = std::string("xdg-open: ") + std::strerror(code);
        return false;
    }
    children_.push_back({pid, address});
    return true;
}

int DesktopOpener::reap(Log& log) {
    std::erase_if(children_, [&log](const Child& child) {
        int status = 0;
        const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
        if (done == 0) return false;  // still running
        // After EINTR the child is kept for the next call. Another error, such as ECHILD, means
        // there is nothing left to wait for, so the entry goes.
        if (done < 0) return errno != EINTR;
        // Exit status 0 is dropped from the list without a log line.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            log.line("platform: the opener of " + child.address + " failed (xdg-open status " +
                     std::to_string(WEXITSTATUS(status)) + ")");
        else if (WIFSIGNALED(status))
            log.line("platform: the opener of " + child.address + " ended by signal " +
                     std::to_string(WTERMSIG(status)));
        return true;
    });
    return static_cast<int>(children_.size());
}

#else

bool DesktopOpener::open(const std::string& address, int, std::string& error, Log&) {
    if (SDL_OpenURL(address.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

// SDL_OpenURL hands back no child, so none is ever counted as running.
int DesktopOpener::reap(Log&) { return 0; }

#endif

}  // namespace engine
