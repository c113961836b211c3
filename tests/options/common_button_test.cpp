// The common button: pop-in, press, spring-back on any release, click sound.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.h"
#include "shell/globals.h"
#include "tests/support/test_world.h"
#include "ui/Kelu_common_button.h"

namespace {

// A button with art and an action that counts its runs.
class test_button : public Kelu_common_button {
public:
    ENGINE_KIND(test_button)
    const char* defaultSprite() const override { return "s_color_button"; }
    void onReleased() override { ++actions; }
    int actions = 0;
};

constexpr int kPopInFrames = 31;  // 0.5 s at most, plus the first update

// GoogleTest builds a new fixture for every test, so each one starts with its own world, globals
// and sound history.
class CommonButton : public ::testing::Test {
protected:
    test_button* make(double x, double y) {
        test_button* b = tw.world.create<test_button>(x, y);
        return b;
    }
    // Counts over the whole sound history, so a click that has finished playing still counts and
    // the numbers in a test add up from its start.
    long clicks() {
        const auto& h = tw.platform.recorder().history();
        return std::count(h.begin(), h.end(), std::string("snd_click"));
    }
    testing_support::TestWorld tw;
};

TEST_F(CommonButton, PopsInFromNothingWithinHalfASecond) {
    std::vector<test_button*> buttons;
    for (int i = 0; i < 8; ++i) buttons.push_back(make(100 + 80 * i, 200));
    for (auto* b : buttons) {
        EXPECT_EQ(b->image_xscale, 0);
        EXPECT_EQ(b->image_yscale, 0);
        EXPECT_EQ(b->image_blend, engine::Colour::white());
        EXPECT_EQ(b->clicked, 0);
    }
    // The frame on which each pop-in ended exactly at scale 1.
    std::vector<int> doneAt(buttons.size(), 0);
    for (int frame = 1; frame <= kPopInFrames; ++frame) {
        tw.frames(1);
        // A frame is recorded only once, when the tween is gone and both scales equal 1 exactly. A
        // pop-in that stopped at 0.999 would leave its entry at 0 and fail below.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (doneAt[i] == 0 && !tw.world.tweens().exists(buttons[i]->tween) &&
                buttons[i]->image_xscale == 1 && buttons[i]->image_yscale == 1)
                doneAt[i] = frame;
    }
    for (const int frame : doneAt) EXPECT_NE(frame, 0) << "a pop-in outlasted 0.5 s";
    const int shortest = *std::min_element(doneAt.begin(), doneAt.end());
    const int longest = *std::max_element(doneAt.begin(), doneAt.end());
    // At 60 frames a second, 0.2 s is 12 frames and 0.5 s is 30, which is also why the loop needs
    // 31 updates.
    EXPECT_GE(shortest, 12);  // never faster than 0.2 s
    EXPECT_LE(longest, 30);
    // Fails only if all eight buttons finish on the same frame, so a fixed duration would be
    // caught here.
    EXPECT_LT(shortest, longest) << "buttons made together pop in at different speeds";
}

TEST_F(CommonButton, PressMarksOnlyThisButtonClicksAndGrows) {
    test_button* a = make(200, 300);
    test_button* b = make(500, 300);
    tw.frames(kPopInFrames);
    // Set by hand so that the 0 expected below can only come from the press on the other button.
    b->clicked = 1;  // left over from an earlier press
    tw.press(200, 300);
    EXPECT_EQ(a->clicked, 1);
    EXPECT_EQ(b->clicked, 0);
    EXPECT_EQ(clicks(), 1);
    // Twelve held frames give the growth time to reach 1.2, and they would expose a click repeated
    // on every held frame.
    for (int i = 0; i < 12; ++i) tw.hold(200, 300);
    EXPECT_DOUBLE_EQ(a->image_xscale, 1.2);
    EXPECT_DOUBLE_EQ(a->image_yscale, 1.2);
    EXPECT_DOUBLE_EQ(b->image_xscale, 1);
    EXPECT_EQ(clicks(), 1) << "holding does not click again";
}

TEST_F(CommonButton, ReleaseElsewhereSpringsBackUprightWithoutActing) {
    test_button* a = make(200, 300);
    tw.frames(kPopInFrames);
    tw.press(200, 300);
    tw.frames(12);
    // A tilt set by hand, so the angle of 0 below has to be the work of the release.
    a->image_angle = 35;
    tw.release(600, 900);
    // Checked before any further frame runs: the mark goes with the release itself, while scale
    // and angle get 12 frames to settle.
    EXPECT_EQ(a->clicked, 0);
    tw.frames(12);
    EXPECT_EQ(a->image_xscale, 1);
    EXPECT_EQ(a->image_yscale, 1);
    EXPECT_EQ(a->image_angle, 0);
    EXPECT_EQ(a->actions, 0);
}

TEST_F(CommonButton, ReleaseOverTheButtonActsOnceAndSpringsBack) {
    test_button* a = make(200, 300);
    test_button* b = make(500, 300);
    tw.frames(kPopInFrames);
    tw.press(200, 300);
    tw.release(200, 300);
    tw.frames(12);
    EXPECT_EQ(a->actions, 1);
    EXPECT_EQ(b->actions, 0);
    EXPECT_EQ(a->image_xscale, 1);
    EXPECT_EQ(a->clicked, 0);
}

TEST_F(CommonButton, ClicksOnlyWhileSoundIsOn) {
    test_button* a = make(200, 300);
    tw.frames(kPopInFrames);
    globals(tw.world).sound = 0;
    tw.press(200, 300);
    tw.frames(12);
    EXPECT_EQ(clicks(), 0);
    EXPECT_DOUBLE_EQ(a->image_xscale, 1.2) << "a silent press grows all the same";
    tw.release();
    globals(tw.world).sound = 1;
    tw.press(200, 300);
    // The count is 1 and not 2 because the silent press left nothing in the history.
    EXPECT_EQ(clicks(), 1);
    const auto& played = tw.platform.recorder().playing();
    EXPECT_TRUE(std::find(played.begin(), played.end(), "snd_click") != played.end());
}

TEST_F(CommonButton, DestroyBeforeThePopInEndsCancelsIt) {
    test_button* a = make(200, 300);
    tw.frames(3);
    // The handle is copied before destroy(), so the check afterwards does not have to read the
    // destroyed button.
    const engine::TweenHandle popIn = a->tween;
    ASSERT_TRUE(tw.world.tweens().exists(popIn));
    a->destroy();
    EXPECT_FALSE(tw.world.tweens().exists(popIn));
}

TEST_F(CommonButton, ATapDuringThePopInStillFindsTheButton) {
    test_button* a = make(200, 300);
    // Four frames are well short of the shortest pop-in of 12, so the tap meets a button that is
    // still growing.
    tw.frames(4);
    tw.press(200, 300);
    tw.release(200, 300);
    EXPECT_EQ(a->actions, 1);
    // Runs long enough for the longest pop-in to have ended as well, so a leftover pop-in could
    // not still be changing the scale when it is read.
    tw.frames(kPopInFrames);
    EXPECT_EQ(a->image_xscale, 1) << "the release wins over the pop-in";
}

}  // namespace
