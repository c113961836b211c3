// The built-in player meets a question: the panel would eat its presses, so it answers
// "no" by key first and plays on after.
#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "game/rooms.h"
#include "tests/support/test_world.h"

namespace {

TEST(AutoplayQuestion, AnswersNoByKeyThenPlaysOn) {
    testing_support::TestWorld tw;
    add_game_rooms(tw.world);
    tw.world.start();
    tw.frames(120);  // fitted, in the name and colour room
    Autoplay player;
    tw.platform.dialogs().ask("Rate us?");
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<ScriptEvent> events = player.next(tw.world);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, ScriptEvent::Type::Key);
        EXPECT_EQ(events[0].key, engine::Key::N);
    }
    tw.platform.dialogs().answer(false);
    bool pointer = false;
    for (int frame = 0; frame < 200 && !pointer; ++frame) {
        for (const ScriptEvent& e : player.next(tw.world))
            pointer = pointer || e.type == ScriptEvent::Type::Down;
        tw.frames(1);
    }
    EXPECT_TRUE(pointer) << "the player goes back to tapping";
}

}  // namespace
