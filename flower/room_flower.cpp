/*
 * Fills the starting flower room with the back petals, then its controller.
 */
#include "flower/room_flower.h"

#include "flower/o_back_petal.h"
#include "flower/o_controler.h"
#include "shell/depths.h"

void populate_flower(engine::World& world) {
    place_back_petals(world);
    world.create<o_controler>(0, 0, depths::kController);
}
