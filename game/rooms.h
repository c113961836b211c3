// The room order of the game: the start room, name_color, flower. This is the one place
// that knows every game folder.
#pragma once

#include "engine/core/world.h"
#include "shell/room_size.h"

// Adds the game's rooms to `world` and arranges for a restart to reset the globals.
void add_game_rooms(engine::World& world);
