// Input scripts: one event per line, "<frame> <event> ...", replayed frame by frame so a
// run can be reproduced exactly (see docs/tools.md "Input scripts").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/input.h"

struct ScriptEvent {
    enum class Type { Down, Move, Up, Key, Text, Answer, Ads, Dump, Quit };
    Type type = Type::Quit;
    double x = 0, y = 0;                        // down, move: room coordinates
    engine::Key key = engine::Key::S;           // key
    std::string text;                           // text: what is typed
    bool yes = false;                           // answer
    int code = 0;                               // ads: the event's "type"
    std::map<std::string, std::string> values;  // ads: further keys
};

class InputScript {
public:
    // Parses `text`; on a malformed line returns false with "line N: reason" in `error`.
    bool parse(const std::string& text, std::string& error);
    // Reads and parses a file; errors name the file.
    bool load(const std::string& path, std::string& error);
    // The events of `frame` (counted from 1), in script order.
    const std::vector<ScriptEvent>& eventsAt(long long frame) const;
    // The last frame that has an event (0 for an empty script).
    long long lastFrame() const { return byFrame_.empty() ? 0 : byFrame_.rbegin()->first; }

private:
    std::map<long long, std::vector<ScriptEvent>> byFrame_;
};
