// Keeps the current room's "Backgrounds" layer set: the image, tiled horizontally and
// stretched, with its top at the top of the visible area (bUpY).
#pragma once

#include <string>

#include "engine/core/colour.h"
#include "engine/core/world.h"

void set_background(engine::World& world, const std::string& sprite, engine::Colour colour);
