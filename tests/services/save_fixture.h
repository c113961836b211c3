// A test world with a rate tracker and a fresh file area of its own (a temporary
// folder, removed with the fixture).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/o_rate_init.h"
#include "shell/globals.h"
#include "tests/support/test_world.h"

namespace save_test {

// Ties a test's saved files to a temporary folder that lives as long as the fixture. The test
// world's file area points at that folder, and a tracker object is created in the world after
// that. The free functions let a test plant, read back and list files there without going through
// the game.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "petals-test-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable buffer, not a constant
        // string.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeRaw(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// The names in `folder`, sorted.
inline std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveWorld : public ::testing::Test {
protected:
    SaveWorld() {
        tw.platform.fileArea_ = folder.path + "/";
        tracker = tw.world.create<o_rate_init>(0, 0);
    }
    std::string savePath() const { return folder.path + "/KD_save.txt"; }
    Globals& g() { return globals(tw.world); }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // world and is removed after it.
    TempFolder folder;
    testing_support::TestWorld tw;
    o_rate_init* tracker = nullptr;
};

}  // namespace save_test
