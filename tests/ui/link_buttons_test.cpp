// The link buttons: where they stand on every screen shape, what each does on release,
// and the back button's silence that no later Step of the old room can undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/base64.h"
#include "flower/o_controler.h"
#include "flower/o_flower.h"
#include "flower/o_lodyga.h"
#include "flower/o_petal.h"
#include "game/rooms.h"
#include "options/md_color.h"
#include "options/o_color_button.h"
#include "options/o_color_selector.h"
#include "options/o_k_button.h"
#include "options/o_keyboard.h"
#include "services/o_rate_init.h"
#include "shell/globals.h"
#include "shell/run_options.h"
#include "tests/services/save_fixture.h"
#include "tests/support/test_world.h"
#include "ui/o_back_button.h"
#include "ui/o_facebook_button.h"
#include "ui/o_publisher_button.h"
#include "ui/o_rate_button.h"

namespace {

using testing_support::TestWorld;

constexpr int kPopIn = 31;  // frames until every pop-in has ended

// Starts the whole game in a window of w x h and runs it into `room` (fitted).
void startIn(TestWorld& tw, int w, int h, const std::string& room) {
    tw.platform.window_ = tw.platform.display_ = {w, h};
    RunOptions& options = tw.world.state<RunOptions>();
    options.seed = 1;
    options.room = room;
    options.name = "ANNA";
    add_game_rooms(tw.world);
    tw.world.start();
    tw.frames(5);
    ASSERT_EQ(tw.world.room().name, room);
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The button as large as it gets (pressed, scale 1.2).
engine::Rect pressedBox(const engine::Instance& button) {
    const double half = button.sprite->width() * 1.2 / 2;
    return {button.x - half, button.y - half, button.x + half, button.y + half};
}

// Everything the share thumbnail sweeps while it wobbles: 160 x 200 centred on
// (150, 1000), turned up to 36.6 degrees either way.
engine::Rect thumbnailSweep() {
    const double a = 36.6 * std::acos(-1.0) / 180;
    const double hw = (80 * std::cos(a) + 100 * std::sin(a));
    const double hh = (80 * std::sin(a) + 100 * std::cos(a));
    return {150 - hw, 1000 - hh, 150 + hw, 1000 + hh};
}

struct Shape {
    const char* name;
    int w, h;
};

class LinkPlaces : public ::testing::TestWithParam<Shape> {
protected:
    // Every button of the room stands inside what is visible, 100 above its bottom edge,
    // and covers none of `busy`.
    template <class T>
    void expectClear(const std::vector<engine::Rect>& busy) {
        const Globals& g = globals(tw.world);
        T* button = tw.world.first<T>();
        ASSERT_NE(button, nullptr) << T::kKind;
        EXPECT_EQ(button->y, g.bDownY - 100) << T::kKind;
        const engine::Rect box = pressedBox(*button);
        EXPECT_GE(box.left, g.bLeftX) << T::kKind;
        EXPECT_LE(box.right, g.bRightX) << T::kKind;
        EXPECT_LE(box.bottom, g.bDownY) << T::kKind;
        for (const engine::Rect& other : busy)
            EXPECT_FALSE(overlaps(box, other))
                << T::kKind << " at " << button->x << "," << button->y << " covers " << other.left
                << "," << other.top << " - " << other.right << "," << other.bottom;
    }
    template <class T>
    void addBoxes(std::vector<engine::Rect>& out) {
        tw.world.each<T>([&out](T& it) {
            engine::Rect box;
            if (it.bbox(box)) out.push_back(box);
        });
    }
    TestWorld tw;
};

TEST_P(LinkPlaces, TheLinksLeaveTheKeyboardAndTheSwatchesFree) {
    startIn(tw, GetParam().w, GetParam().h, "name_color");
    tw.world.create<o_keyboard>(0, 0);
    tw.world.create<o_color_selector>(400, -500);
    tw.frames(80);  // the swatches have landed
    std::vector<engine::Rect> busy;
    addBoxes<o_k_button>(busy);
    addBoxes<o_color_button>(busy);
    ASSERT_EQ(busy.size(), 29u + 36u);
    expectClear<o_facebook_button>(busy);
    expectClear<o_publisher_button>(busy);
    expectClear<o_rate_button>(busy);
    // And none of them covers another.
    std::vector<engine::Rect> links;
    tw.world.each<Kelu_common_button>([&links](Kelu_common_button& b) {
        if (dynamic_cast<o_facebook_button*>(&b) || dynamic_cast<o_publisher_button*>(&b) ||
            dynamic_cast<o_rate_button*>(&b))
            links.push_back(pressedBox(b));
    });
    ASSERT_EQ(links.size(), 3u);
    for (std::size_t i = 0; i < links.size(); ++i)
        for (std::size_t k = i + 1; k < links.size(); ++k)
            EXPECT_FALSE(overlaps(links[i], links[k]));
}

TEST_P(LinkPlaces, TheBackButtonLeavesTheFlowerAndTheThumbnailFree) {
    startIn(tw, GetParam().w, GetParam().h, "flower");
    EXPECT_FALSE(tw.world.exists<o_back_button>()) << "it comes with the open flower";
    tw.frames(200);
    std::vector<engine::Rect> busy{thumbnailSweep()};
    addBoxes<o_petal>(busy);
    addBoxes<o_flower>(busy);
    addBoxes<o_lodyga>(busy);
    ASSERT_GT(busy.size(), 10u);
    expectClear<o_back_button>(busy);
    const Globals& g = globals(tw.world);
    EXPECT_GT(tw.world.first<o_back_button>()->x, (g.bLeftX + g.bRightX) / 2)
        << "in the bottom-right corner";
}

INSTANTIATE_TEST_SUITE_P(Screens, LinkPlaces,
                         ::testing::Values(Shape{"tall_phone", 720, 1600},
                                           Shape{"default", 540, 960}, Shape{"tablet", 768, 1024},
                                           Shape{"landscape", 1280, 720},
                                           Shape{"narrow", 400, 900}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LinkButtons, AResizedWindowMovesThemWithTheVisibleArea) {
    TestWorld tw;
    startIn(tw, 540, 960, "name_color");
    // The window becomes a landscape one; the start-up object fits the view again and
    // the buttons follow the new bounds.
    tw.platform.window_ = tw.platform.display_ = {1280, 720};
    tw.world.deliverResize();
    ASSERT_EQ(globals(tw.world).bDownY, 1280);
    const auto* rate = tw.world.first<o_rate_button>();
    const auto* social = tw.world.first<o_facebook_button>();
    EXPECT_EQ(rate->y, 1180);
    EXPECT_NEAR(social->x, 400, 1) << "the middle of the view";
    EXPECT_GT(rate->x, social->x);
}

// A tap on each link, as a finger would: what it opens and what it saves first.
struct LinkCase {
    const char* name;
    std::function<engine::Instance*(engine::World&)> find;
    const char* opened;
    const char* handed;
    const char* saved;  // the decoded save file after the tap
};

class LinkTap : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTap, SavesThenOpensItsAddress) {
    save_test::TempFolder folder;
    TestWorld tw;
    tw.platform.fileArea_ = folder.path + "/";
    startIn(tw, 540, 960, "name_color");
    tw.world.first<o_rate_init>()->rate_count = 2;
    tw.frames(kPopIn);
    const engine::Instance* button = GetParam().find(tw.world);
    ASSERT_NE(button, nullptr);
    tw.platform.journal() = {};
    tw.press(button->x, button->y);
    tw.release(button->x, button->y);
    const engine::Journal& journal = tw.platform.journal();
    EXPECT_EQ(journal.opened, std::vector<std::string>{GetParam().opened});
    EXPECT_EQ(journal.handed, std::vector<std::string>{GetParam().handed});
    EXPECT_EQ(journal.filesWritten, std::vector<std::string>{folder.path + "/KD_save.txt"});
    EXPECT_EQ(engine::base64Decode(save_test::readAll(folder.path + "/KD_save.txt")),
              std::string(GetParam().saved));
    EXPECT_EQ(tw.world.room().name, "name_color");
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTap,
    ::testing::Values(
        LinkCase{"social", [](engine::World& w) { return w.first<o_facebook_button>(); },
                 "https://www.facebook.com/petalsgames", "https://www.facebook.com/petalsgames",
                 "noone|1|2|1|1|0|"},
        // The publisher's name has a blank: the web page gets it escaped.
        LinkCase{"publisher", [](engine::World& w) { return w.first<o_publisher_button>(); },
                 "market://search?q=pub:Petals Games",
                 "https://play.google.com/store/search?q=pub:Petals%20Games", "noone|1|2|1|1|0|"},
        // The rate button switches the prompt off before it saves.
        LinkCase{"rate", [](engine::World& w) { return w.first<o_rate_button>(); },
                 "market://details?id=com.petals.loveoracle",
                 "https://play.google.com/store/apps/details?id=com.petals.loveoracle",
                 "noone|0|0|1|1|0|"}),
    [](const auto& param) { return std::string(param.param.name); });

// The fireworks of a finished game, sounding, with the back button shown.
class BackButton : public ::testing::Test {
protected:
    void SetUp() override {
        tw.platform.fileArea_ = folder.path + "/";
        startIn(tw, 540, 960, "flower");
        tw.frames(200);
        tw.world.destroyAll<o_petal>();
        Globals& g = globals(tw.world);
        g.petals_started = 1;
        g.loves_you = 1;
        tw.frames(3);
        ASSERT_TRUE(tw.platform.audio().isPlaying("snd_fireworks"));
        ASSERT_TRUE(tw.world.exists<o_back_button>());
        tw.platform.journal() = {};
    }
    // The fireworks sound stays off, frame after frame, in name_color.
    void expectSilentInNameColor() {
        EXPECT_EQ(tw.world.room().name, "name_color");
        EXPECT_TRUE(tw.platform.audio().playing().empty());
        tw.frames(30);
        EXPECT_EQ(tw.world.room().name, "name_color");
        EXPECT_FALSE(tw.platform.audio().isPlaying("snd_fireworks"));
        EXPECT_EQ(tw.platform.journal().filesWritten,
                  std::vector<std::string>{folder.path + "/KD_save.txt"});
    }
    save_test::TempFolder folder;
    TestWorld tw;
};

TEST_F(BackButton, ATapSavesStopsEverySoundForGoodAndEntersNameColor) {
    const o_back_button* back = tw.world.first<o_back_button>();
    const double bx = back->x, by = back->y;
    tw.press(bx, by);
    EXPECT_EQ(tw.world.room().name, "flower");
    tw.release(bx, by);
    expectSilentInNameColor();
}

TEST_F(BackButton, EscapeDoesTheSame) {
    engine::FrameInput in;
    in.keys = {engine::Key::Escape};
    tw.world.runFrame(in);
    tw.platform.audio().tick();
    expectSilentInNameColor();
}

TEST_F(BackButton, EscapeDoesNothingWhereNoBackButtonIsShown) {
    tw.world.destroyAll<o_back_button>();
    engine::FrameInput in;
    in.keys = {engine::Key::Escape};
    tw.world.runFrame(in);
    EXPECT_EQ(tw.world.room().name, "flower");
}

}  // namespace
