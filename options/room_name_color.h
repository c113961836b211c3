// The name_color room's design: the instances placed in it when it starts.
#pragma once

#include "engine/core/world.h"

void populate_name_color(engine::World& world);
