// The command line of petals (see README "Options"). parseCommandLine never exits: a
// bad option comes back as an error text for main to print with the usage.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "shell/run_options.h"

struct CommandLine {
    bool headless = false;
    std::optional<long long> frames;
    int windowW = 540, windowH = 960;
    bool windowGiven = false;  // --window given; else a window fits the display
    engine::SystemKind system = engine::SystemKind::Other;
    int deviceKind = 0;
    std::string inputFile;
    std::string dumpFile;
    int dumpEvery = 0;
    std::string dataDir;
    std::string promoServer;
    std::string logFile;  // "" : petals.log in the file area; "-": standard error
    bool autoplay = false;
    bool noLaunch = false;
    bool stats = false;  // frame statistics in the log every few seconds
    bool help = false;
    bool version = false;
    RunOptions game;  // seed, room, name, colour
};

struct ParseResult {
    CommandLine options;
    std::string error;  // empty when the command line is good
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
const char* usageText();
