// Hashing the fields of a cache's key: a number's bits, mixed into a running hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

// The bits of a number, as std::bit_cast gives them (the browser build's standard
// library has no bit_cast yet).
template <class To, class From>
To bitsOf(From value) {
    static_assert(sizeof(To) == sizeof(From));
    To out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

// Mixes `value` into `hash` (the boost::hash_combine step, widened to 64 bits).
inline void mixHash(std::size_t& hash, std::uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

}  // namespace engine
