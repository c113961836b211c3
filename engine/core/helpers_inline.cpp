/*
 * Holds the work given to start() and runs it once in join(), whatever the count.
 */
#include "engine/core/helpers.h"

namespace engine {

struct Helpers::State {
    std::function<void()> work;  // waits for join()
};

Helpers::Helpers() : state_(std::make_unique<State>()) {}
Helpers::~Helpers() { join(); }

void Helpers::start(std::size_t count, std::function<void()> work) {
    if (count > 0) state_->work = std::move(work);
}

void Helpers::join() {
    std::function<void()> work = std::move(state_->work);
    // Cleared before the run, so the destructor's join() does not repeat it.
    state_->work = nullptr;
    if (work) work();
}

std::size_t Helpers::cores() { return 1; }

bool Helpers::threaded() { return false; }

}  // namespace engine
