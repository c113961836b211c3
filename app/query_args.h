// The page's query parameters as options of the command line's table: the page reads
// "?seed=7&autoplay" through parseOptions, with the same checks and error texts as
// "--seed 7 --autoplay". Options that mean nothing in a page (a window size, a log file,
// headless runs, ...) are refused with a line saying so.
#pragma once

#include <string>
#include <utility>
#include <vector>

using OptionPairs = std::vector<std::pair<std::string, std::string>>;

struct PageOptions {
    OptionPairs options;  // (name, value) pairs for parseOptions
    std::string error;    // empty when every pair could be taken
};

PageOptions pageOptions(const OptionPairs& query);
