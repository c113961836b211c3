// Fitting again when the window changes size: the same rules as the first fitting,
// applied to every room, the surface and the bounds, and only once the first fitting
// has been done. Also the desktop keys of the start-up object: M and the S notice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/o_init.h"
#include "game/rooms.h"
#include "shell/fit_view.h"
#include "shell/globals.h"
#include "shell/run_options.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::TestWorld;

// The seed is set before start() so that it is in place when the first room begins, and being
// fixed it makes each run the same.
void startGame(TestWorld& tw) {
    tw.world.state<RunOptions>().seed = 3;
    add_game_rooms(tw.world);
    tw.world.start();
}

// One size serves for both window and display, so these cases do not depend on which one is
// measured.
struct Shape {
    const char* name;
    int w, h;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape.
void PrintTo(const Shape& s, std::ostream* out) { *out << s.name; }

class Refit : public ::testing::TestWithParam<Shape> {};

// After the first fitting at 540 x 960 the window takes another shape: every room gets
// the view the fitter would have computed for that shape, the surface has the window's
// aspect (so no bars remain) and the bounds follow.
TEST_P(Refit, EveryRoomSurfaceAndBoundsFollowTheNewWindow) {
    const Shape& shape = GetParam();
    TestWorld tw;
    startGame(tw);
    // The fitter leaves the start room in the fifth frame; the sixth is spent in name_color, with
    // the first fit done.
    tw.frames(6);
    ASSERT_EQ(tw.world.room().name, "name_color");

    tw.platform.window_ = tw.platform.display_ = {shape.w, shape.h};
    // No frame runs between this call and the checks, so everything below must have been changed
    // by the resize itself.
    tw.world.deliverResize();

    // The expected values come from fit_view, so this test checks that a fit reaches every place
    // that needs it. The arithmetic is checked against fixed numbers in fitting_test.cpp.
    const ViewFit want = fit_view(800, 1280, shape.w, shape.h);
    const Globals& g = globals(tw.world);
    EXPECT_EQ(g.bLeftX, want.view.x);
    EXPECT_EQ(g.bUpY, want.view.y);
    EXPECT_EQ(g.bRightX, want.view.x + want.view.w);
    EXPECT_EQ(g.bDownY, want.view.y + want.view.h);
    EXPECT_EQ(g.width, want.width);
    // Unlike the width above, which is in room units, this one is the raw size in pixels.
    EXPECT_EQ(g.display_w, shape.w);
    // Starts at index 0: the start room is fitted as well, although the game has already left it.
    for (int index = 0; index < tw.world.roomCount(); ++index) {
        const engine::Room& room = tw.world.room(index);
        ASSERT_TRUE(room.camera) << room.name;
        EXPECT_EQ(room.camera->x, want.view.x) << room.name;
        EXPECT_EQ(room.camera->y, want.view.y) << room.name;
        EXPECT_EQ(room.camera->w, want.view.w) << room.name;
        EXPECT_EQ(room.camera->h, want.view.h) << room.name;
        EXPECT_EQ(room.viewport.w, want.viewportW) << room.name;
        EXPECT_EQ(room.viewport.h, want.viewportH) << room.name;
    }
    EXPECT_EQ(tw.world.view().w, want.view.w) << "the current room draws through it at once";
    const engine::Size surface = tw.platform.screen().surfaceSize();
    // The tolerance covers a surface rounded to whole units: 1920 x 1080 gives 2276 / 1280 =
    // 1.7781 against 1.7778.
    EXPECT_NEAR(double(surface.w) / surface.h, double(shape.w) / shape.h, 0.002);
    // The whole room stays visible, the spare length split evenly.
    EXPECT_LE(g.bLeftX, 0);
    EXPECT_GE(g.bRightX, 800);
    EXPECT_LE(g.bUpY, 0);
    EXPECT_GE(g.bDownY, 1280);
    // A square window shows 1280 units across, so 240 are spare on each side. For tall_phone the
    // margins are 227 and 226, hence the slack of one.
    EXPECT_LE(std::fabs(-g.bLeftX - (g.bRightX - 800)), 1);
    EXPECT_LE(std::fabs(-g.bUpY - (g.bDownY - 1280)), 1);
}

// The room's own aspect is 0.625. These shapes lie on both sides of it, from 0.14 for narrow_strip
// to 1.78 for fullscreen_1080p, so the spare length falls in either direction.
INSTANTIATE_TEST_SUITE_P(Shapes, Refit,
                         ::testing::Values(Shape{"tall_phone", 1080, 2340},
                                           Shape{"tablet", 768, 1024},
                                           Shape{"fullscreen_1080p", 1920, 1080},
                                           Shape{"square", 700, 700},
                                           Shape{"narrow_strip", 200, 1400}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RefitBefore, AResizeInTheStartRoomChangesNothingAndTheFitterUsesTheNewSize) {
    TestWorld tw;
    startGame(tw);
    // Two frames are too few for the first fit, which comes in the fifth.
    tw.frames(2);
    tw.platform.window_ = tw.platform.display_ = {1920, 1080};
    tw.world.deliverResize();
    const Globals& g = globals(tw.world);
    EXPECT_EQ(g.bUpY, 0);
    EXPECT_EQ(g.bRightX, 0);
    EXPECT_EQ(g.appScale, 1);
    EXPECT_EQ(tw.platform.screen().surfaceSize().w, 800);
    // A refit would have given every room a camera, so its absence shows that none took place.
    EXPECT_FALSE(tw.world.room(1).camera);
    // These three make five frames in all, so the resize has not delayed the fitter.
    tw.frames(3);
    ASSERT_EQ(tw.world.room().name, "name_color");
    EXPECT_EQ(g.bDownY, 1280);
    // Compared with a tolerance because the width is recovered by subtracting two bounds, which
    // can lose the last bits.
    EXPECT_NEAR(g.bRightX - g.bLeftX, 1280 * 1920.0 / 1080, 1e-9);
}

TEST(RefitBefore, AWindowWithNoAreaKeepsTheLastFit) {
    TestWorld tw;
    startGame(tw);
    tw.frames(6);
    // Held as a copy, since a reference would follow a change and the comparison would prove
    // nothing.
    const double up = globals(tw.world).bUpY;
    tw.platform.window_ = {0, 0};
    tw.world.deliverResize();
    EXPECT_EQ(globals(tw.world).bUpY, up);
    // 1422 is the height fitted for the first window, 800 * 960 / 540 rounded.
    EXPECT_EQ(tw.platform.screen().surfaceSize().h, 1422);
}

// The input is new on each call, so a key counts for one frame. The audio is ticked afterwards, so
// checks see it a step after the key press.
void key(TestWorld& tw, engine::Key k) {
    engine::FrameInput input;
    input.keys.push_back(k);
    tw.world.runFrame(input);
    tw.platform.audio().tick();
}

TEST(DesktopKeys, MSwitchesSoundOffStoppingWhatPlaysAndOnAgain) {
    TestWorld tw;
    startGame(tw);
    tw.frames(6);
    tw.platform.audio().play("snd_rain", 1, false);
    // Without a sound playing first, the empty list expected after M would mean nothing.
    ASSERT_FALSE(tw.platform.audio().playing().empty());
    key(tw, engine::Key::M);
    EXPECT_EQ(globals(tw.world).sound, 0);
    EXPECT_TRUE(tw.platform.audio().playing().empty());
    key(tw, engine::Key::M);
    EXPECT_EQ(globals(tw.world).sound, 1);
    EXPECT_EQ(tw.platform.journal().notices, (std::vector<std::string>{"Sound off", "Sound on"}));
}

TEST(DesktopKeys, SSaysWhetherTheScreenshotWasSaved) {
    for (const bool fails : {false, true}) {
        // A new world for each outcome keeps the journal down to the single notice and file of
        // that pass.
        TestWorld tw;
        startGame(tw);
        tw.frames(6);
        tw.platform.fileArea_ = ::testing::TempDir();
        // Has to be set before the key, as the screenshot is written within that frame.
        tw.platform.nullScreen().failWrites = fails;
        key(tw, engine::Key::S);
        EXPECT_EQ(
            tw.platform.journal().notices,
            std::vector<std::string>{fails ? "Screenshot could not be saved" : "Screenshot saved"});
        EXPECT_EQ(tw.platform.journal().filesWritten.size(), fails ? 0u : 1u);
    }
}

}  // namespace
