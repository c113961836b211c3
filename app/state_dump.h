// The state dump: the world as one JSON object per dumped frame (JSON Lines), with every
// global and every instance field by its name (see docs/tools.md "State dump"). Bytes that are
// not UTF-8 (a name, a path in a log line) are written as U+FFFD, never refused.
#pragma once

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

// The dump object of `world` as it stands, with the log lines and the platform journal
// written since the previous call; `take` them, or leave them for the next dump (a look
// between dumps).
nlohmann::ordered_json dumpWorld(engine::World& world, bool take = true);

class StateDump {
public:
    // Opens `path` for writing; false when it cannot be opened, with the system's reason
    // ("No such file or directory") in `why`.
    bool open(const std::string& path, std::string& why);
    bool isOpen() const { return out_.is_open(); }
    // Writes one line for the world as it stands. The first write that fails (a full
    // disk) is reported on standard error; failed() says so from then on.
    void write(engine::World& world);
    bool failed() const { return failed_; }

private:
    std::ofstream out_;
    std::string path_;
    bool failed_ = false;
};
