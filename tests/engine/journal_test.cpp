// The journal of what a run handed to the device: with keeping off (a run that nothing
// reads it in) no writer of the real device adds to it, and the device still does its work.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/sdl/sdl_platform.h"
#include "sdl_test_support.h"

namespace {

using Journal = sdl_test::HeadlessFixture;

struct Outcome {
    std::vector<engine::AsyncEvent> events;  // what came back, in order
    bool fileWritten = false;
    bool noteShowing = false;
};

// Every writer of the journal once: two addresses and a file handed over, a note, a
// question and its answer, a share, an ads call, a transfer and a capture written to a file.
Outcome useEveryService(engine::SdlPlatform& p) {
    p.openUrl("https://example.com/");
    p.openFile(p.fileArea() + "share.png");
    p.notify("Screenshot saved");
    p.dialogs().ask("Rate us?");
    p.dialogs().answer(true);
    p.share().setPopover(0, 0, 10, 10);
    p.share().prepare();
    p.share().addImage("share.png");
    p.share().addLink("https://example.com/app");
    p.share().launch();
    p.ads().showBanner(true);
    p.http().post("ftp://127.0.0.1/x", "");  // refused before it is sent, so it ends at once
    const std::string png = p.fileArea() + "capture.png";
    p.screen().saveSurfacePng(0, 0, 4, 4, png);
    Outcome out;
    out.fileWritten = p.screen().finishWriting(png) && std::filesystem::exists(png);
    out.noteShowing = p.notices().showing();
    std::filesystem::remove(png);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out.events.size() < 2 && std::chrono::steady_clock::now() < until) {
        for (engine::AsyncEvent& e : p.takeAsync()) out.events.push_back(std::move(e));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
}

std::vector<std::size_t> sizes(const engine::Journal& j) {
    return {j.opened.size(),   j.handed.size(),   j.shares.size(),       j.dialogs.size(),
            j.adsCalls.size(), j.requests.size(), j.filesWritten.size(), j.notices.size()};
}

TEST_F(Journal, KeptOffNoWriterAddsAndTheDeviceStillWorks) {
    // Kept, every list gets something: the services below reach all of them.
    const Outcome kept = useEveryService(*platform);
    for (std::size_t size : sizes(platform->journal())) EXPECT_GT(size, 0u);

    platform->journal().keep(false);
    EXPECT_FALSE(platform->journal().kept());
    for (std::size_t size : sizes(platform->journal())) EXPECT_EQ(size, 0u) << "not dropped";

    const Outcome unkept = useEveryService(*platform);
    for (std::size_t size : sizes(platform->journal())) EXPECT_EQ(size, 0u);
    EXPECT_TRUE(unkept.fileWritten);
    EXPECT_TRUE(unkept.noteShowing);
    ASSERT_EQ(unkept.events.size(), kept.events.size());
    for (std::size_t i = 0; i < unkept.events.size(); ++i) {
        EXPECT_EQ(unkept.events[i].kind, kept.events[i].kind);
        EXPECT_EQ(unkept.events[i].result.status, kept.events[i].result.status);
        EXPECT_EQ(unkept.events[i].result.values, kept.events[i].result.values);
    }

    platform->journal().keep(true);
    useEveryService(*platform);
    for (std::size_t size : sizes(platform->journal())) EXPECT_GT(size, 0u);
}

}  // namespace
