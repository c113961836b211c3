// The unit tests' main: before any test runs, HOME and the XDG folders point into a fresh
// scratch folder of this process, so nothing that asks SDL (or anything else) for the
// user's folders reaches the player's own files; and SDL gets its dummy video and audio
// drivers, so a test opens no real window or sound device. The scratch folder is
// removed at exit.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::filesystem::path makeScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "petals_tests_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("petals tests: cannot make a scratch folder");
        std::exit(1);
    }
    return pattern;
}

void point(const char* variable, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    setenv(variable, dir.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path scratch = makeScratch();
    const std::filesystem::path home = scratch / "home";
    point("HOME", home);
    point("XDG_DATA_HOME", home / ".local/share");
    point("XDG_CONFIG_HOME", home / ".config");
    point("XDG_CACHE_HOME", home / ".cache");
    point("XDG_STATE_HOME", home / ".local/state");
    // Sockets of the user's session (sound server, compositor) are not the tests' either.
    point("XDG_RUNTIME_DIR", scratch / "runtime");
    chmod((scratch / "runtime").c_str(), 0700);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return result;
}
