// The flower room's design: the instances placed in it when it starts. The back button
// joins them when the flower has opened (o_flower's User 1).
#pragma once

#include "engine/core/world.h"

void populate_flower(engine::World& world);
