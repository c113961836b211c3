// The one random generator of a world. Draws are defined here rather than through
// <random>'s distributions, whose results differ between standard libraries, so a
// seed gives the same run on every compiler.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }

    // Restarts the sequence from `seed`.
    void reseed(std::uint64_t seed);
    // A whole number from 0 to n, both included; 0 when n <= 0.
    long long whole(long long n);
    // A real number in [a, b); a when b <= a.
    double real(double a, double b);
    // One of the listed values, each with the same chance.
    template <class T>
    T choose(std::initializer_list<T> values) {
        const auto index = whole(static_cast<long long>(values.size()) - 1);
        return *(values.begin() + index);
    }
    // A fresh seed from the system's entropy source.
    static std::uint64_t freshSeed();

private:
    std::uint64_t next();  // xoshiro256** step
    double unit();         // [0, 1) with 53 bits
    std::uint64_t state_[4]{};
};

}  // namespace engine
