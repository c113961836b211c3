/*
 * Compares the named files pair by pair and answers with the first clash as a line for the user,
 * without opening or changing a file.
 */
#include "app/file_checks.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        const bool same = fs::equivalent(a, b, error);
        if (!error) return same;
    }
    // Made absolute first, since a relative name that does not exist yet could stay relative; a
    // missing ./run.log then matches run.log given by its full path.
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, error), error);
    return pa.lexically_normal() == pb.lexically_normal();
}

std::string checkRunFiles(const CommandLine& o) {
    std::error_code error;
    if (!o.inputFile.empty() && fs::is_directory(o.inputFile, error))
        return "--input " + o.inputFile + " is a folder, not an input script";
    std::vector<std::pair<const char*, std::string>> named;
    if (!o.inputFile.empty()) named.emplace_back("--input", o.inputFile);
    if (!o.logFile.empty() && o.logFile != "-") named.emplace_back("--log", o.logFile);
    if (!o.dumpFile.empty()) named.emplace_back("--dump", o.dumpFile);
    // Devices such as /dev/null take any number of writers.
    const auto device = [&error](const std::string& path) {
        return fs::is_character_file(path, error);
    };
    // Checking one name of a pair for a device is enough, as two names of one file are both
    // devices or neither; three names at most give three pairs.
    for (std::size_t i = 0; i < named.size(); ++i)
        for (std::size_t j = i + 1; j < named.size(); ++j)
            if (!device(named[i].second) && sameFile(named[i].second, named[j].second))
                return std::string(named[i].first) + " and " + named[j].first +
                       " name the same file " + named[j].second;
    return "";
}
