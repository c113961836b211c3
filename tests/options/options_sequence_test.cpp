// The options sequence in a two-room world: name, then colour, then the next room.
#include <gtest/gtest.h>

#include "options/md_color.h"
#include "options/o_color_button.h"
#include "options/o_color_selector.h"
#include "options/o_options_controler.h"
#include "options/room_name_color.h"
#include "shell/globals.h"
#include "tests/options/options_fixture.h"

namespace {

using options_test::tap;
using options_test::typeKeys;

class OptionsSequence : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Room screen;
        screen.name = "name_color";
        screen.populate = populate_name_color;
        engine::Room next;
        next.name = "flower";
        tw.world.addRoom(screen);
        tw.world.addRoom(next);
        MD_Pallete_Create(tw.world);
        Globals& g = globals(tw.world);
        g.txt_dismised = g.col_selected = g.col_dismised = 1;  // left from an earlier visit
        g.love_name = "OLD";
        tw.world.start();
        tw.frames(61);  // the field has dropped in
    }
    o_text_field* field() { return controller()->txt.get(); }
    o_options_controler* controller() { return tw.world.first<o_options_controler>(); }
    Globals& g() { return globals(tw.world); }
    bool inNextRoom() { return tw.world.room().name == "flower"; }

    // Types `keys` into a freshly opened keyboard.
    void enterName(const std::string& keys) {
        tap(tw, 400, 640);
        ASSERT_TRUE(typeKeys(tw, keys)) << keys;
    }
    // Runs frames until the selector exists (at most `limit`); returns how many ran.
    int untilSelector(int limit = 200) {
        for (int n = 1; n <= limit; ++n) {
            tw.frames(1);
            if (tw.world.exists<o_color_selector>()) return n;
        }
        return -1;
    }
    // Taps the swatch at its centre, following it if it moves between the two frames
    // (only the lift has to be over it).
    void tapSwatch(const o_color_button& swatch) {
        tw.press(swatch.x, swatch.y);
        tw.release(swatch.x, swatch.y);
    }
    std::vector<o_color_button*> swatches() {
        std::vector<o_color_button*> out;
        tw.world.each<o_color_button>([&](o_color_button& s) { out.push_back(&s); });
        return out;
    }

    testing_support::TestWorld tw;
};

// Entering the room sets the background at once, so the room's first frame (drawn before
// any Draw handler has run) is not black.
TEST(OptionsBackground, TheFirstFrameIsDrawnWithItsBackground) {
    testing_support::TestWorld tw;
    engine::Room screen;
    screen.name = "name_color";
    screen.populate = populate_name_color;
    tw.world.addRoom(screen);
    MD_Pallete_Create(tw.world);
    tw.world.start();
    options_test::RecordingCanvas canvas;
    tw.world.draw(canvas);
    ASSERT_FALSE(canvas.sprites.empty());
    EXPECT_EQ(canvas.sprites[0].sprite, "s_bg_name_color");
}

TEST_F(OptionsSequence, StartsOverWithTheFieldDroppingInAndTheFlagsCleared) {
    ASSERT_NE(controller(), nullptr);
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->x, 400);
    EXPECT_EQ(field()->y, 640);
    EXPECT_EQ(g().txt_dismised, 0);
    EXPECT_EQ(g().col_selected, 0);
    EXPECT_EQ(g().col_dismised, 0);
}

TEST_F(OptionsSequence, WaitsWhileThePlaceholderOrAnEmptyTextShows) {
    tw.frames(200);
    EXPECT_EQ(g().txt_dismised, 0);
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->y, 640);
    enterName("!");  // OK with nothing typed
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->myTXT, "");
    tw.frames(200);
    EXPECT_EQ(g().txt_dismised, 0);
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->y, 640);
    EXPECT_FALSE(tw.world.exists<o_color_selector>());
}

TEST_F(OptionsSequence, WaitsWhileTheKeyboardIsOpenWhateverTheText) {
    enterName("ANNA");
    tw.frames(200);
    EXPECT_EQ(g().txt_dismised, 0);
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->y, 640);
    ASSERT_TRUE(typeKeys(tw, "!"));
    tw.frames(1);
    EXPECT_EQ(g().txt_dismised, 1);
}

TEST_F(OptionsSequence, ANameOfSpacesOnlyCompletesTheNamePhase) {
    enterName("__!");
    EXPECT_GT(untilSelector(), 0);
    EXPECT_EQ(g().love_name, "  ");
}

TEST_F(OptionsSequence, SelectorComesOnlyOnceTheFieldStandsExactlyAtMinusFiveHundred) {
    enterName("EVA!");
    bool fieldReachedTop = false;
    for (int n = 0; n < 120 && !tw.world.exists<o_color_selector>(); ++n) {
        ASSERT_NE(field(), nullptr) << "the field went before reaching the top";
        fieldReachedTop = field()->y == -500;
        EXPECT_EQ(g().love_name, "OLD") << "the name is stored only when the field goes";
        tw.frames(1);
    }
    EXPECT_TRUE(fieldReachedTop) << "the field stood at -500 in the frame before";
    ASSERT_TRUE(tw.world.exists<o_color_selector>());
    EXPECT_EQ(field(), nullptr);
    EXPECT_EQ(g().love_name, "EVA");
    EXPECT_EQ(tw.world.count<o_color_button>(), 36);
    tw.frames(61);
    EXPECT_EQ(tw.world.first<o_color_selector>()->y, 200);
}

TEST_F(OptionsSequence, TapsOnTheFieldDuringItsFlyOutChangeNothing) {
    enterName("EVA!");
    tw.frames(1);
    ASSERT_EQ(g().txt_dismised, 1);
    ASSERT_NE(field(), nullptr);
    tap(tw, 400, field()->y);
    EXPECT_FALSE(tw.world.exists<o_keyboard>());
    EXPECT_EQ(field()->myTXT, "EVA");
}

TEST_F(OptionsSequence, OnlyTheFirstPickCountsAndTheRoomChangesWhenAllAreGone) {
    enterName("EVA!");
    ASSERT_GT(untilSelector(), 0);
    tw.frames(73);  // everything has landed
    auto grid = swatches();
    ASSERT_EQ(grid.size(), 36u);
    o_color_button* first = grid[14];
    o_color_button* second = grid[3];
    const engine::Colour picked = first->image_blend;
    ASSERT_NE(picked, second->image_blend);

    tapSwatch(*first);
    EXPECT_EQ(g().col_selected, 1);
    EXPECT_EQ(g().petal_color, picked);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(g().col_dismised, 1) << "the fly-outs start in the frame of the pick";
    const long long flyOutStart = tw.world.frame();

    tapSwatch(*second);  // still near its place: the fly-out winds up slowly
    EXPECT_EQ(second->selected, 0);
    EXPECT_EQ(g().petal_color, picked);
    EXPECT_EQ(first->selected, 1);

    // Frame by frame until the room changes: it happens only once selector and all
    // swatches are gone, and the picked swatch keeps its frame until it goes.
    long long changed = -1, allGone = -1;
    for (int n = 0; n < 120 && changed < 0; ++n) {
        const bool anyLeft =
            tw.world.exists<o_color_selector>() || tw.world.exists<o_color_button>();
        if (!anyLeft && allGone < 0) allGone = tw.world.frame();
        int framed = 0;
        tw.world.each<o_color_button>([&](o_color_button& s) { framed += s.selected; });
        EXPECT_LE(framed, 1);
        tw.frames(1);
        if (inNextRoom()) changed = tw.world.frame();
    }
    ASSERT_GT(allGone, 0);
    EXPECT_EQ(changed, allGone + 1) << "the room changes in the frame after the last one went";
    ASSERT_GT(changed, 0) << "never left the room";
    const long long took = changed - flyOutStart;
    EXPECT_GE(took, 48) << "never before 0.8 s";
    EXPECT_LE(took, 74) << "at most 1.2 s after the fly-outs started";
}

TEST_F(OptionsSequence, APickWhileTheSwatchesStillDropCountsAtOnce) {
    enterName("EVA!");
    ASSERT_GT(untilSelector(), 0);
    tw.frames(20);  // popped in, still falling
    o_color_button* target = swatches()[9];
    ASSERT_NE(target->y, 960 - 125) << "already landed";
    tapSwatch(*target);
    EXPECT_EQ(g().col_selected, 1);
    EXPECT_EQ(g().col_dismised, 1);
    EXPECT_EQ(g().petal_color, target->image_blend);
    tw.frames(80);
    EXPECT_TRUE(inNextRoom());
}

}  // namespace

// A name finished while the field is still dropping in (a fast script can do it) must
// not leave the field stuck short of -500, where the selector waits for it.
TEST(OptionsSequenceEarly, ANameFinishedDuringTheDropInStillBringsTheSelector) {
    testing_support::TestWorld tw;
    engine::Room screen;
    screen.name = "name_color";
    screen.populate = populate_name_color;
    tw.world.addRoom(screen);
    MD_Pallete_Create(tw.world);
    tw.world.start();
    tw.frames(2);
    o_text_field* field = tw.world.first<o_options_controler>()->txt.get();
    ASSERT_NE(field, nullptr);
    field->myTXT = "A";
    tw.frames(120);
    EXPECT_TRUE(tw.world.exists<o_color_selector>());
}
