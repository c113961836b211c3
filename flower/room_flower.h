// The flower room's design: the instances placed in it when it starts.
#pragma once

#include "engine/core/world.h"

void populate_flower(engine::World& world);
