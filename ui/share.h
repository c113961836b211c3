// The share extension. For now initialising it only notes the call.
#pragma once

#include "engine/core/world.h"

void share_init(engine::World& world);
