// What the command line asked of this run that the game itself must honour at every
// start-up: a fixed seed, a room to jump to after fitting, a starting name and colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/colour.h"

struct RunOptions {
    std::optional<std::uint64_t> seed;
    std::optional<std::string> room;
    std::optional<std::string> name;
    std::optional<engine::Colour> colour;
    std::optional<std::string> promoServer;  // replaces the build's promotion server
};
