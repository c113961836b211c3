// The state dump: the world as one JSON object per dumped frame (JSON Lines), with every
// global and every instance field by its name (see README "State dump").
#pragma once

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

// The dump object of `world` as it stands; takes the log lines and the platform journal
// written since the previous call.
nlohmann::ordered_json dumpWorld(engine::World& world);

class StateDump {
public:
    // Opens `path` for writing; false when it cannot be opened.
    bool open(const std::string& path);
    bool isOpen() const { return out_.is_open(); }
    // Writes one line for the world as it stands.
    void write(engine::World& world);

private:
    std::ofstream out_;
};
