// sdm: writes one diagnostic line made of its values, each followed by two blanks, and
// returns it. Numbers take the engine's usual text form.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace detail {
inline std::string sdmText(const std::string& value) { return value; }
inline std::string sdmText(const char* value) { return value; }
template <class T>
requires std::is_arithmetic_v<T> std::string sdmText(T value) {
    return engine::numberText(static_cast<double>(value));
}
}  // namespace detail

template <class... Values>
std::string sdm(engine::World& world, const Values&... values) {
    std::string line;
    ((line += detail::sdmText(values), line += "  "), ...);
    world.log().line(line);
    return line;
}
