// The share extension, initialised once at start-up.
#pragma once

#include "engine/core/world.h"

// Initialises the platform's share sheet and notes it in the log.
void share_init(engine::World& world);
