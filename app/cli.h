// The command line of petals (see docs/tools.md "Options"): one table of options, on CLI11,
// from which the parser, the usage text and the errors come. The same table reads the
// command line's words and (name, value) pairs, as a web page's query gives them, with
// the same checks and the same error texts. Nothing here exits: a bad option comes back
// as an error text for the caller to print with the usage.
#pragma once

#include <optional>
#include <string>
#include <utility>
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
    CommandLine options;  // the defaults when there is an error
    // Empty when every option is good; else one line that starts with the option and
    // says why: "--seed: -1 is not a whole number from 0 to 18446744073709551615".
    std::string error;
};

// The words after the program's name: `--opt value` or `--opt=value`; a later value of
// an option replaces an earlier one.
ParseResult parseCommandLine(const std::vector<std::string>& args);
// Options by their names without the dashes, as a query gives them ("seed", "3"). A
// switch given "" is on; given a value, it is that value (true, false, yes, no, 1, 0...).
ParseResult parseOptions(const std::vector<std::pair<std::string, std::string>>& options);
// What --help prints: the usage line and every option of the table with what it does.
std::string usageText();
