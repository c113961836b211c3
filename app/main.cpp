// petals: a love oracle. The game is a library; main only reads the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "petals: %s\n%s", parsed.error.c_str(), usageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("petals %s\n", PETALS_VERSION);
        return 0;
    }
    return runGame(parsed.options);
}
