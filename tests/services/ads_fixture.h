// A game world from start-up on, on the null platform: the start-up object and its ads
// state, games started by entering the flower room, and ads events delivered the way the
// run loop delivers them.
#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "game/o_init.h"
#include "game/rooms.h"
#include "shell/globals.h"
#include "shell/run_options.h"
#include "tests/support/test_world.h"

namespace services_testing {

struct GameWorld : testing_support::TestWorld {
    explicit GameWorld(engine::SystemKind system = engine::SystemKind::Other, int deviceKind = 0) {
        platform.system_ = system;
        platform.deviceKind_ = deviceKind;
        world.state<RunOptions>().seed = 42;
        add_game_rooms(world);
        world.start();
    }

    Globals& g() { return globals(world); }
    o_init* init() { return world.first<o_init>(); }
    std::vector<std::string>& adsCalls() { return platform.journal().adsCalls; }
    long calls(const std::string& call) {
        return std::count(adsCalls().begin(), adsCalls().end(), call);
    }

    // One start of a game: the flower room is entered and its controller created.
    void game() {
        world.gotoRoom("flower");
        frames(1);
    }

    // The ads extension reports event `code` with further keyed values.
    void ads(int code, std::map<std::string, std::string> values = {}) {
        engine::AsyncResult event;
        event.values = std::move(values);
        event.values["type"] = std::to_string(code);
        world.deliver(&engine::Instance::onAdsEvent, event);
    }
};

}  // namespace services_testing
