// The desktop opener: what the program it starts prints goes to the log file or
// nowhere, never to the game's own streams; the address reaches it as one argument; an
// opener that is missing or fails is logged.
#include "engine/platform/sdl/desktop_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/core/log.h"
#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PATH that holds only a stand-in xdg-open, which prints on both streams, writes its
// arguments to `args` and exits with $STUB_EXIT.
class Opener : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sdl_test::tempDir("opener");
        fs::create_directory(dir / "bin");
        std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\n"
                                                   "echo \"opener stdout\"\n"
                                                   "echo \"opener stderr\" >&2\n"
                                                   "printf '%s|' \"$@\" > '"
                                                << (dir / "args").string()
                                                << "'\n"
                                                   "exit \"${STUB_EXIT:-0}\"\n";
        fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (dir / "bin").c_str(), 1);
        log.toStderr(false);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("STUB_EXIT");
        fs::remove_all(dir);
    }
    // Waits (a few seconds at most) until every opener has ended.
    void waitForOpeners() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (opener.reap(log) > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(opener.reap(log), 0) << "the opener never ended";
    }

    fs::path dir;
    std::string oldPath;
    engine::Log log;
    engine::DesktopOpener opener;
};

TEST_F(Opener, ItsOutputGoesToTheLogFileOrNowhereNeverToOurStreams) {
    engine::Log fileLog;
    ASSERT_TRUE(fileLog.openFile((dir / "log.txt").string()));
    fileLog.line("before");
    for (const bool toLog : {true, false}) {
        std::string error;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const bool started =
            opener.open("https://example.com/a", toLog ? fileLog.descriptor() : -1, error, log);
        waitForOpeners();
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << error;
        EXPECT_EQ(out, "") << (toLog ? "with" : "without") << " a log file";
        EXPECT_EQ(err, "") << (toLog ? "with" : "without") << " a log file";
    }
    fileLog.line("after");
    // Once, from the run with the log; the log's own lines around it are whole.
    EXPECT_EQ(readAll(dir / "log.txt"), "before\nopener stdout\nopener stderr\nafter\n");
}

TEST_F(Opener, TheAddressIsOneArgumentAndNoShellReadsIt) {
    const std::string address = "https://example.com/?q=a b;touch " + (dir / "ran").string();
    std::string error;
    ASSERT_TRUE(opener.open(address, -1, error, log)) << error;
    waitForOpeners();
    EXPECT_EQ(readAll(dir / "args"), address + "|");
    EXPECT_FALSE(fs::exists(dir / "ran"));
}

TEST_F(Opener, AMissingOrFailingOpenerIsLogged) {
    setenv("STUB_EXIT", "3", 1);
    std::string error;
    ASSERT_TRUE(opener.open("https://example.com/b", -1, error, log)) << error;
    waitForOpeners();
    EXPECT_EQ(log.take(), std::vector<std::string>{
                              "platform: the opener of https://example.com/b failed (xdg-open "
                              "status 3)"});

    setenv("PATH", (dir / "empty").c_str(), 1);
    EXPECT_FALSE(opener.open("https://example.com/c", -1, error, log));
    EXPECT_EQ(error, "xdg-open: No such file or directory");
}

}  // namespace
