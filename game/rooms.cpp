#include "game/rooms.h"

#include "flower/o_back_petal.h"
#include "flower/room_flower.h"
#include "game/o_init.h"
#include "options/room_name_color.h"
#include "shell/globals.h"

namespace {
engine::Room makeRoom(const char* name, std::function<void(engine::World&)> populate) {
    engine::Room room;
    room.name = name;
    room.width = kRoomWidth;
    room.height = kRoomHeight;
    room.populate = std::move(populate);
    return room;
}
}  // namespace

void add_game_rooms(engine::World& world) {
    engine::Room start = makeRoom("start", [](engine::World& w) { w.create<o_init>(0, 0); });
    // The fitter expects a camera on view 0 of the start room.
    start.viewsEnabled = true;
    start.camera = engine::Camera{0, 0, kRoomWidth, kRoomHeight};
    start.viewport = {0, 0, kRoomWidth, kRoomHeight, true};
    world.addRoom(std::move(start));
    // The name screen shares the flower room's faint drifting petals.
    world.addRoom(makeRoom("name_color", [](engine::World& w) {
        place_back_petals(w);
        populate_name_color(w);
    }));
    world.addRoom(makeRoom("flower", populate_flower));
    world.onRestart([](engine::World& w) { globals(w) = Globals{}; });
}
