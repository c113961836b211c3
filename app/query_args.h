// The page's query parameters as options of the command line's table: the page reads
// "?seed=7&autoplay" through parseOptions, with the same checks and error texts as
// "--seed 7 --autoplay". Options that mean nothing in a page (a window size, a log file,
// headless runs, ...) are refused with a line saying so.
//
// A page dumps (into memory, for petals.dumps()) only when its query asks for what
// reads dumps: `dump` (bare), `dump-every` or an `input` script. Only then are the log's
// lines and the device's journal kept, so a player's long session does not grow by them.
#pragma once

#include <string>
#include <utility>
#include <vector>

using OptionPairs = std::vector<std::pair<std::string, std::string>>;

struct PageOptions {
    OptionPairs options;  // (name, value) pairs for parseOptions
    std::string error;    // empty when every pair could be taken
    bool dumps = false;   // the query asks for dumps: the page keeps them, and what they read
};

PageOptions pageOptions(const OptionPairs& query);
