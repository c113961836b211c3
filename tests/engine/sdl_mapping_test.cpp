// Window <-> room mapping: the letterboxed, uniformly scaled surface and the view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/gfx/screen_mapping.h"

namespace {

using engine::Camera;
using engine::Size;

// One window, one surface and the part of the room spread over that surface, with the letterbox
// they must give.
struct MapCase {
    const char* name;
    Size window, surface;
    Camera view;
    double barX, barY;  // where the surface's top-left lands in the window
    double scale;       // window pixels per surface pixel
};

// Windows of every shape around fitted and unfitted views.
const MapCase kCases[] = {
    {"exact", {540, 864}, {800, 1280}, {0, 0, 800, 1280}, 0, 0, 0.675},
    {"portrait_tall", {540, 960}, {800, 1422}, {0, -71, 800, 1422}, 0, 0.075, 0.675},
    {"tall_unfitted", {540, 960}, {800, 1280}, {0, 0, 800, 1280}, 0, 48, 0.675},
    {"tablet_wide", {768, 1024}, {960, 1280}, {-80, 0, 960, 1280}, 0, 0, 0.8},
    {"wide_unfitted", {1000, 1280}, {800, 1280}, {0, 0, 800, 1280}, 100, 0, 1},
    {"landscape", {1920, 1080}, {2275, 1280}, {-738, 0, 2275.56, 1280}, 0.234375, 0, 0.84375},
    {"landscape_unfitted", {1280, 720}, {800, 1280}, {0, 0, 800, 1280}, 415, 0, 0.5625},
    {"view_scaled", {400, 640}, {400, 640}, {100, 200, 800, 1280}, 0, 0, 1},
};

// The plain TEST(Mapping, ...) tests below can share this name because the instantiated suite is
// called "Windows/Mapping".
class Mapping : public ::testing::TestWithParam<MapCase> {};

// The smaller of the two ratios is the scale. For tall_unfitted, 540 / 800 = 0.675 beats 960 /
// 1280 = 0.75; the surface is then 864 pixels high, and the 96 left over make two bars of 48.
TEST_P(Mapping, LetterboxIsCentredAndUniform) {
    const MapCase& c = GetParam();
    const engine::Letterbox box = engine::fitSurface(c.window, c.surface);
    EXPECT_NEAR(box.scale, c.scale, 1e-9);
    EXPECT_NEAR(box.x, c.barX, 1e-6);
    EXPECT_NEAR(box.y, c.barY, 1e-6);
    // The bars on opposite sides are equal and the surface fills the other axis.
    EXPECT_NEAR(c.window.w - (box.x + box.w), box.x, 1e-6);
    EXPECT_NEAR(c.window.h - (box.y + box.h), box.y, 1e-6);
    // At least one axis has no bars, or the surface would be smaller than it could be; in the
    // exact fit both are filled.
    EXPECT_TRUE(std::abs(box.w - c.window.w) < 1e-6 || std::abs(box.h - c.window.h) < 1e-6);
}

// The view is stretched over the whole surface, so its corners land on the letterbox corners
// whatever its own size or offset, as in view_scaled, where 800 units cover 400 pixels.
TEST_P(Mapping, ViewCornersLandOnTheSurfaceCorners) {
    const MapCase& c = GetParam();
    const engine::Point topLeft =
        engine::roomToWindow(c.view.x, c.view.y, c.window, c.surface, c.view);
    EXPECT_NEAR(topLeft.x, c.barX, 1e-6);
    EXPECT_NEAR(topLeft.y, c.barY, 1e-6);
    const engine::Point bottomRight =
        engine::roomToWindow(c.view.x + c.view.w, c.view.y + c.view.h, c.window, c.surface, c.view);
    // The bars are equal, so the far corner is found from the near one: in wide_unfitted, 1000 -
    // 100 = 900.
    EXPECT_NEAR(bottomRight.x, c.window.w - c.barX, 1e-6);
    EXPECT_NEAR(bottomRight.y, c.window.h - c.barY, 1e-6);
}

TEST_P(Mapping, RoundTripsThroughTheWindow) {
    const MapCase& c = GetParam();
    // The first entry names the pair type for the bare lists after it. (-50, 1300) lies outside
    // several of the views, so neither direction may clamp.
    for (const auto& [x, y] : {std::pair{0.0, 0.0},
                               {400.0, 640.0},
                               {799.5, 1279.5},
                               {-50.0, 1300.0},
                               {123.25, 987.75}}) {
        const engine::Point w = engine::roomToWindow(x, y, c.window, c.surface, c.view);
        const engine::Point back = engine::windowToRoom(w.x, w.y, c.window, c.surface, c.view);
        EXPECT_NEAR(back.x, x, 1e-9) << "at " << x << "," << y;
        EXPECT_NEAR(back.y, y, 1e-9) << "at " << x << "," << y;
    }
}

// Eight windows through three TEST_P bodies make 24 tests.
INSTANTIATE_TEST_SUITE_P(Windows, Mapping, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Mapping, PointsOnTheBarsLieOutsideTheView) {
    // 540x960 window showing an unfitted 800x1280 surface: bars of 48 px above and below.
    const Size window{540, 960}, surface{800, 1280};
    const Camera view{0, 0, 800, 1280};
    // (10 - 48) / 0.675 is about -56 and (950 - 48) / 0.675 about 1336: a point on a bar keeps its
    // true place and is not pulled to the edge.
    EXPECT_LT(engine::windowToRoom(270, 10, window, surface, view).y, 0);
    EXPECT_GT(engine::windowToRoom(270, 950, window, surface, view).y, 1280);
    const engine::Point centre = engine::windowToRoom(270, 480, window, surface, view);
    EXPECT_NEAR(centre.x, 400, 1e-9);
    EXPECT_NEAR(centre.y, 640, 1e-9);
}

TEST(Mapping, EmptySizesMapToTheViewCorner) {
    const Camera view{-10, 20, 800, 1280};
    // A window with no width and a surface of size 0 both leave no scale to divide by, so the
    // view's corner is the answer.
    for (const auto& [window, surface] :
         {std::pair{Size{0, 960}, Size{800, 1280}}, {Size{540, 960}, Size{0, 0}}}) {
        const engine::Point p = engine::windowToRoom(100, 100, window, surface, view);
        // Compared exactly: the corner is to come back as it was given, with no arithmetic on it.
        EXPECT_EQ(p.x, -10);
        EXPECT_EQ(p.y, 20);
    }
    // The other direction would divide by the view's size; an empty view gives the surface's
    // origin instead.
    const engine::Point s = engine::roomToSurface(5, 5, Camera{0, 0, 0, 0}, Size{800, 1280});
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
}

}  // namespace
