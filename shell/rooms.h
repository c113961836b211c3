// The room order of the game: the start room, name_color, flower.
#pragma once

#include "engine/core/world.h"

// Logical room size, shared by every room.
inline constexpr int kRoomWidth = 800;
inline constexpr int kRoomHeight = 1280;

// Adds the game's rooms to `world` and arranges for a restart to reset the globals.
void add_game_rooms(engine::World& world);
