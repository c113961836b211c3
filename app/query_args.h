// The page's query parameters as the command line's arguments: each (name, value) pair
// becomes "--name" and, when the value is not empty, the value as the next argument, so
// that the page reads its options through the same table as the command line
// ("?seed=7&autoplay" is "--seed 7 --autoplay"). Options that mean nothing in a page
// (a window size, a log file, headless runs, ...) are refused with a line saying so.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct QueryArguments {
    std::vector<std::string> args;
    std::string error;  // empty when every pair could be taken
};

QueryArguments queryArguments(const std::vector<std::pair<std::string, std::string>>& pairs);
