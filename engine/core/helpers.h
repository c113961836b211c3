// Helpers: work shared out to helper threads where the build has threads. A build
// without them (the browser's, which runs on any static host only without threads)
// does the work on the caller's thread when it joins, so callers need no second path.
//
// The work given to start() must be safe to run on several threads at once and must
// end by itself (a loop that takes items until none is left).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace engine {

class Helpers {
public:
    Helpers();
    ~Helpers();  // joins
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    // Runs `work` on `count` helpers at once (none when count is 0).
    void start(std::size_t count, std::function<void()> work);
    // Waits until every helper is done (without threads: does the work now, once).
    void join();
    // How many helpers are worth starting: the machine's cores, at least 1.
    static std::size_t cores();
    // Whether the work runs on threads of its own while the caller goes on (false: on
    // the caller's thread, in join()).
    static bool threaded();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
