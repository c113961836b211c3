// The game's rooms from start-up on: the start room, the fitter moving on, the keys S
// and R, and what a restart keeps and loses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "game/o_init.h"
#include "game/rooms.h"
#include "shell/globals.h"
#include "shell/run_options.h"
#include "tests/support/test_world.h"

namespace {

namespace fs = std::filesystem;

using testing_support::TestWorld;

void start(TestWorld& tw, std::optional<std::string> room = std::nullopt) {
    RunOptions& options = tw.world.state<RunOptions>();
    options.seed = 42;
    options.room = std::move(room);
    options.name = "ANNA";
    add_game_rooms(tw.world);
    tw.world.start();
}

// Frames until the room is no longer the start room; -1 after `limit`.
int framesToLeaveStart(TestWorld& tw, int limit = 50) {
    for (int n = 1; n <= limit; ++n) {
        tw.frames(1);
        if (tw.world.room().name != "start") return n;
    }
    return -1;
}

void key(TestWorld& tw, engine::Key k) {
    engine::FrameInput input;
    input.keys.push_back(k);
    tw.world.runFrame(input);
}

TEST(RoomSequence, TheFitterMovesOnInTheFifthFrameToTheNextOrTheAskedRoom) {
    const struct {
        std::optional<std::string> asked;
        const char* reached;
    } cases[] = {{std::nullopt, "name_color"}, {"name_color", "name_color"}, {"flower", "flower"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reached);
        TestWorld tw;
        start(tw, c.asked);
        EXPECT_EQ(tw.world.room().name, "start");
        EXPECT_EQ(framesToLeaveStart(tw), 5);
        EXPECT_EQ(tw.world.room().name, c.reached);
        // The start-up object stays with the game.
        EXPECT_EQ(tw.world.count<o_init>(), 1);
        EXPECT_EQ(globals(tw.world).love_name, "ANNA");
    }
}

TEST(RoomSequence, KeyRRestartsEverythingFromTheStartRoom) {
    TestWorld tw;
    start(tw);
    framesToLeaveStart(tw);
    const std::uint64_t firstInit = tw.world.first<o_init>()->id();
    Globals& g = globals(tw.world);
    g.love_name = "TYPED";
    g.loves_you = 1;
    g.col_selected = 1;

    key(tw, engine::Key::R);
    EXPECT_EQ(tw.world.room().name, "start");
    ASSERT_EQ(tw.world.count<o_init>(), 1) << "the old start-up object went with the restart";
    EXPECT_NE(tw.world.first<o_init>()->id(), firstInit);
    // Every global starts over; the command line's name is given again.
    EXPECT_EQ(globals(tw.world).love_name, "ANNA");
    EXPECT_EQ(globals(tw.world).loves_you, 0);
    EXPECT_EQ(globals(tw.world).col_selected, 0);
    EXPECT_EQ(framesToLeaveStart(tw), 5);
    EXPECT_EQ(tw.world.room().name, "name_color");
}

TEST(RoomSequence, KeySNeverWritesOverAnEarlierScreenshotNorMovesTheGamesSequence) {
    // Three runs of the same seed. The probe shows which name a screenshot draws; in the
    // crowded run that name is taken already, the empty run's file area is empty.
    const fs::path base = fs::temp_directory_path() / "petals_room_sequence_test";
    fs::remove_all(base);
    TestWorld probe, crowded, empty;
    for (auto [tw, folder] :
         {std::pair{&probe, "probe"}, {&crowded, "crowded"}, {&empty, "empty"}}) {
        fs::create_directories(base / folder);
        tw->platform.fileArea_ = (base / folder).string() + "/";
        start(*tw);
        framesToLeaveStart(*tw);
    }
    key(probe, engine::Key::S);
    ASSERT_EQ(probe.platform.journal().filesWritten.size(), 1u);
    const fs::path taken =
        base / "crowded" / fs::path(probe.platform.journal().filesWritten[0]).filename();
    std::ofstream(taken) << "an earlier screenshot";

    key(crowded, engine::Key::S);
    key(empty, engine::Key::S);
    ASSERT_EQ(crowded.platform.journal().filesWritten.size(), 1u);
    const fs::path written = crowded.platform.journal().filesWritten[0];
    EXPECT_NE(written, taken);
    EXPECT_EQ(written.parent_path(), base / "crowded");
    EXPECT_EQ(written.extension(), ".png");
    std::ifstream earlier(taken);
    std::string text;
    std::getline(earlier, text);
    EXPECT_EQ(text, "an earlier screenshot");
    // The game goes on drawing the same numbers in both runs.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(crowded.random.whole(999999), empty.random.whole(999999));
    fs::remove_all(base);
}

}  // namespace
