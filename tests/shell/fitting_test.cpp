// Screen fitting: the logical room fills any window without distortion or cropping.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/globals.h"
#include "shell/o_up_scale2.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::TestWorld;

// A start room with its camera and two later rooms, the second with a camera of its own.
void addRooms(engine::World& world) {
    // The fitter object is created by this room alone, so a fit can happen only after the world
    // has started here. Camera and viewport begin as the unfitted 800 x 1280.
    engine::Room start;
    start.name = "start";
    start.viewsEnabled = true;
    start.camera = engine::Camera{0, 0, 800, 1280};
    start.viewport = {0, 0, 800, 1280, true};
    start.populate = [](engine::World& w) { w.create<o_up_scale2>(0, 0, 0.0); };
    // This room gets no camera here, so one found later must come from the fit.
    engine::Room second;
    second.name = "second";
    engine::Room third;
    third.name = "third";
    // Views off and a camera that matches none of the cases: the fit has to overwrite existing
    // settings, not just fill in absent ones.
    third.viewsEnabled = false;
    third.camera = engine::Camera{10, 20, 30, 40};
    // The order of adding fixes the indices 0, 1 and 2 that the tests use.
    world.addRoom(start);
    world.addRoom(second);
    world.addRoom(third);
}

// Sizes are in room units. For portrait_tall, 1080 / 800 gives scale 1.35, the height is 2340 /
// 1.35 = 1733 after rounding, and the spare 453 is halved to a view position of -227.
struct FitCase {
    const char* name;
    engine::SystemKind system;
    int windowW, windowH;    // what the window reports
    int displayW, displayH;  // what the display reports
    double width, height;    // fitted view size
    double viewX, viewY;     // view position
    const char* shape;       // "portrait" or "landscape"
    int branch;              // 1111 or 2222
    double appScale;
};

// Test output names the case, not its bytes.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class Fitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fitting, ViewBoundsAndLaterRooms) {
    const FitCase& c = GetParam();
    TestWorld t;
    t.platform.system_ = c.system;
    t.platform.window_ = {c.windowW, c.windowH};
    // Window and display differ only in windows_uses_window, the case that shows which of the two
    // was measured.
    t.platform.display_ = {c.displayW, c.displayH};
    addRooms(t.world);
    t.world.start();
    Globals& g = globals(t.world);

    // Four frames must leave the start values alone: scale 1 and bounds 0.
    t.frames(4);
    EXPECT_EQ(t.world.roomIndex(), 0);
    EXPECT_EQ(g.appScale, 1);
    EXPECT_EQ(g.bUpY, 0);
    t.frames(1);
    ASSERT_EQ(t.world.roomIndex(), 1) << "the fitter moves on in its fifth frame";

    // Width and height are compared exactly, so the table writes the landscape width as a formula:
    // 1280 * (1920 / 1080) is about 2275.56 and stays unrounded. Changing the order of its
    // operations could alter the last bit.
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_DOUBLE_EQ(g.appScale, c.appScale);
    EXPECT_EQ(g.bLeftX, c.viewX);
    EXPECT_EQ(g.bUpY, c.viewY);
    // The far edges are position plus size: for portrait_tall the bottom is -227 + 1733 = 1506.
    EXPECT_EQ(g.bRightX, c.viewX + c.width);
    EXPECT_EQ(g.bDownY, c.viewY + c.height);
    // Nothing of the room is cut off and the margins are even to one unit.
    EXPECT_LE(g.bLeftX, 0);
    EXPECT_GE(g.bRightX, 800);
    EXPECT_LE(g.bUpY, 0);
    EXPECT_GE(g.bDownY, 1280);
    // One unit of slack is needed because the position is whole: portrait_tall has 227 above the
    // room and 1506 - 1280 = 226 below.
    EXPECT_LE(std::fabs(-g.bLeftX - (g.bRightX - 800)), 1);
    EXPECT_LE(std::fabs(-g.bUpY - (g.bDownY - 1280)), 1);

    for (int index : {1, 2}) {
        const engine::Room& later = t.world.room(index);
        EXPECT_TRUE(later.viewsEnabled) << later.name;
        // This has to be an ASSERT, since the lines below dereference the camera.
        ASSERT_TRUE(later.camera) << later.name;
        EXPECT_EQ(later.camera->x, c.viewX);
        EXPECT_EQ(later.camera->y, c.viewY);
        EXPECT_EQ(later.camera->w, c.width);
        EXPECT_EQ(later.camera->h, c.height);
        EXPECT_TRUE(later.viewport.visible);
        // Viewport and surface are whole numbers while the camera keeps its fraction: 2275.56
        // becomes 2276 in the landscape case.
        EXPECT_EQ(later.viewport.w, std::lround(c.width));
    }
    // The surface has the size of the view, not of the window: 800 x 1733 for a window of 1080 x
    // 2340.
    EXPECT_EQ(t.platform.screen().surfaceSize().w, std::lround(c.width));
    EXPECT_EQ(t.platform.screen().surfaceSize().h, std::lround(c.height));

    const auto lines = t.logLines();
    // Guards the indexing below, which would otherwise read past the end of a short log.
    ASSERT_GE(lines.size(), 15u);
    EXPECT_EQ(lines[0], c.system == engine::SystemKind::Windows ? "windows  " : "other  ");
    const int measuredW = c.system == engine::SystemKind::Windows ? c.windowW : c.displayW;
    EXPECT_EQ(lines[1], "dw   " + engine::numberText(measuredW) + "  ");
    EXPECT_EQ(lines[3], std::string(c.shape) + "  ");
    EXPECT_EQ(lines[5], std::to_string(c.branch) + "  ");
    EXPECT_EQ(lines[6], "app scale  " + engine::numberText(c.appScale) + "  ");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Fitting,
    ::testing::Values(FitCase{"portrait_tall", engine::SystemKind::Android, 1080, 2340, 1080, 2340,
                              800, 1733, 0, -227, "portrait", 1111, 1.35},
                      FitCase{"portrait_exact", engine::SystemKind::Other, 400, 640, 400, 640, 800,
                              1280, 0, 0, "portrait", 1111, 0.5},
                      FitCase{"portrait_wide", engine::SystemKind::Ios, 1536, 2048, 1536, 2048, 960,
                              1280, -80, 0, "portrait", 2222, 1.6},
                      FitCase{"landscape", engine::SystemKind::Other, 1920, 1080, 1920, 1080,
                              1280 * (1920.0 / 1080), 1280, -738, 0, "landscape", 1111,
                              1080.0 / 1280},
                      FitCase{"square", engine::SystemKind::Other, 1000, 1000, 1000, 1000, 1280,
                              1280, -240, 0, "landscape", 1111, 1000.0 / 1280},
                      // On Windows the window is measured, whatever the display says.
                      FitCase{"windows_uses_window", engine::SystemKind::Windows, 540, 960, 1920,
                              1080, 800, 1422, 0, -71, "portrait", 1111, 540.0 / 800}),
    [](const auto& param) { return std::string(param.param.name); });

// The display has a size throughout, so the waiting seen here is due to the window alone.
TEST(FittingZeroWindow, WaitsInStepsOfFiveFramesUntilTheWindowHasASize) {
    TestWorld t;
    t.platform.window_ = {0, 0};
    t.platform.display_ = {540, 960};
    addRooms(t.world);
    t.world.start();
    // Twelve frames take in the fitter's tests at frames 5 and 10, both of which must find nothing
    // to fit.
    t.frames(12);
    EXPECT_EQ(t.world.roomIndex(), 0);
    EXPECT_EQ(globals(t.world).appScale, 1);
    EXPECT_EQ(globals(t.world).bDownY, 0);
    EXPECT_TRUE(t.logLines().empty()) << "a zero-size window changes nothing";

    t.platform.window_ = {540, 960};
    t.frames(2);  // frame 14: still waiting for the third test at frame 15
    EXPECT_EQ(t.world.roomIndex(), 0);
    t.frames(1);
    EXPECT_EQ(t.world.roomIndex(), 1);
    // 540 x 960 gives a width of 800 and a height of 800 * 960 / 540 = 1422 after rounding.
    EXPECT_EQ(globals(t.world).width, 800);
    EXPECT_EQ(globals(t.world).height, 1422);
}

}  // namespace
