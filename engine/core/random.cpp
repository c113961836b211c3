/*
 * Expands one seed into four state words and steps them with shifts, rotations and xors. whole()
 * and real() share that one sequence, so the order of calls decides the results, and a call that
 * returns early uses up no draw.
 */
#include "engine/core/random.h"

#include <random>

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    // splitmix moves the local seed on by reference, so the four words differ even for seed 0.
    for (auto& word : state_) word = splitmix(seed);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

double Random::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

long long Random::whole(long long n) {
    if (n <= 0) return 0;
    // Rejection keeps every value equally likely.
    const std::uint64_t span = static_cast<std::uint64_t>(n) + 1;
    // For n = 2 span is 3 and divides UINT64_MAX, so just the draw UINT64_MAX itself is drawn
    // again.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = next();
    while (draw >= limit) draw = next();
    return static_cast<long long>(draw % span);
}

double Random::real(double a, double b) {
    if (b <= a) return a;
    const double value = a + (b - a) * unit();
    return value < b ? value : a;  // rounding can reach b; b is excluded
}

std::uint64_t Random::freshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace engine
