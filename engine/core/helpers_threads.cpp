/*
 * Runs a copy of the work on each of `count` threads; join() waits for them and empties the list,
 * so it can be called again.
 */
#include "engine/core/helpers.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace engine {

struct Helpers::State {
    std::vector<std::thread> threads;
};

Helpers::Helpers() : state_(std::make_unique<State>()) {}
Helpers::~Helpers() { join(); }

void Helpers::start(std::size_t count, std::function<void()> work) {
    for (std::size_t i = 0; i < count; ++i) state_->threads.emplace_back(work);
}

void Helpers::join() {
    for (std::thread& t : state_->threads) t.join();
    state_->threads.clear();
}

// hardware_concurrency() may return 0 when the number is unknown.
std::size_t Helpers::cores() { return std::max(1u, std::thread::hardware_concurrency()); }

bool Helpers::threaded() { return true; }

}  // namespace engine
