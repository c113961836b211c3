#include "options/room_name_color.h"

#include "options/o_options_controler.h"

void populate_name_color(engine::World& world) { world.create<o_options_controler>(0, 0); }
