// The colour table md_color: row 0 a grey ramp, rows 1 to 19 colour families, each a
// list of shades.
#pragma once

#include "engine/core/world.h"

// Builds md_color in the globals, replacing any earlier content.
void MD_Pallete_Create(engine::World& world);
