// The state dump shows the question waiting on the screen, so tests of the real binary
// can see it come and go.
#include <gtest/gtest.h>

#include "app/state_dump.h"
#include "game/rooms.h"
#include "tests/support/test_world.h"

namespace {

TEST(DumpQuestion, ShowsTheQuestionOnScreenOrNull) {
    testing_support::TestWorld tw;
    add_game_rooms(tw.world);
    tw.world.start();
    tw.frames(1);
    EXPECT_TRUE(dumpWorld(tw.world)["platform"]["question"].is_null());
    tw.platform.dialogs().ask("First?");
    tw.platform.dialogs().ask("Second?");
    EXPECT_EQ(dumpWorld(tw.world)["platform"]["question"], "First?");
    tw.platform.dialogs().answer(true);
    EXPECT_EQ(dumpWorld(tw.world)["platform"]["question"], "Second?");
    tw.platform.dialogs().answer(false);
    EXPECT_TRUE(dumpWorld(tw.world)["platform"]["question"].is_null());
}

}  // namespace
