// The swatch grid: where each swatch stands and lands, and which colours it may offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "options/md_color.h"
#include "options/o_color_button.h"
#include "options/o_color_selector.h"
#include "shell/globals.h"
#include "tests/options/options_fixture.h"

namespace {

std::vector<o_color_button*> swatches(engine::World& world) {
    std::vector<o_color_button*> out;
    world.each<o_color_button>([&](o_color_button& s) { out.push_back(&s); });
    return out;
}

// Which row of the table holds `colour`, and at which shade; (-1, -1) when none.
std::pair<int, int> locate(engine::World& world, engine::Colour colour) {
    const auto& table = globals(world).md_color;
    for (std::size_t r = 0; r < table.size(); ++r)
        for (std::size_t s = 0; s < table[r].size(); ++s)
            if (table[r][s] == colour) return {static_cast<int>(r), static_cast<int>(s)};
    return {-1, -1};
}

TEST(ShadeBound, FirstHalfInTheLowerRowsAllInTheUpperRows) {
    const struct {
        int row, shades, bound;
    } cases[] = {{0, 14, 6},  {2, 14, 6},  {0, 12, 5},  {1, 13, 6}, {2, 9, 4},
                 {3, 14, 13}, {4, 12, 11}, {5, 13, 12}, {3, 9, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(color_shade_bound(c.row, c.shades), c.bound) << c.row << " " << c.shades;
}

TEST(ColourGrid, SwatchesStandByPositionAndLandUpsideDown) {
    testing_support::TestWorld tw;
    MD_Pallete_Create(tw.world);
    tw.world.create<o_color_selector>(400, -500);
    auto grid = swatches(tw.world);
    ASSERT_EQ(grid.size(), 36u);
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const int i = static_cast<int>(k) / 6, j = static_cast<int>(k) % 6;
        EXPECT_EQ(grid[k]->x, 87 + 125 * j) << k;
        EXPECT_EQ(grid[k]->y, -380 + 125 * i) << k;
        EXPECT_EQ(grid[k]->selected, 0);
    }
    tw.frames(73);  // the slowest drop lasts 1.2 s
    for (std::size_t k = 0; k < grid.size(); ++k) {
        const int i = static_cast<int>(k) / 6;
        EXPECT_EQ(grid[k]->y, 960 - 125 * i) << k;
        EXPECT_EQ(grid[k]->image_xscale, 1) << "popped in";
    }
}

TEST(ColourGrid, DropsLastBetweenSixTenthsAndOnePointTwoSeconds) {
    testing_support::TestWorld tw;
    MD_Pallete_Create(tw.world);
    tw.world.create<o_color_selector>(400, -500);
    auto grid = swatches(tw.world);
    // The frame from which each swatch stays at its landing y (the overshoot of the
    // drop may pass through it on the way).
    std::vector<int> landed(grid.size(), 0);
    for (int frame = 1; frame <= 80; ++frame) {
        tw.frames(1);
        for (std::size_t k = 0; k < grid.size(); ++k)
            if (grid[k]->y != 960 - 125 * static_cast<int>(k / 6)) landed[k] = frame + 1;
    }
    for (std::size_t k = 0; k < grid.size(); ++k) {
        EXPECT_GE(landed[k], 36) << k;
        EXPECT_LE(landed[k], 72) << k;
    }
    EXPECT_NE(*std::min_element(landed.begin(), landed.end()),
              *std::max_element(landed.begin(), landed.end()));
}

// Over many seeds every swatch shows a shade of family k mod 20 and reaches exactly
// the bound of its grid row: never beyond it, and not short of it either.
TEST(ColourGrid, EachSwatchOffersItsFamilyUpToItsRowsBound) {
    std::vector<int> lowest(36, 1000), highest(36, -1);
    std::vector<int> bound(36, 0);
    for (unsigned long long seed = 1; seed <= 300; ++seed) {
        testing_support::TestWorld tw(seed);
        MD_Pallete_Create(tw.world);
        tw.world.create<o_color_selector>(400, -500);
        auto grid = swatches(tw.world);
        ASSERT_EQ(grid.size(), 36u);
        const auto& table = globals(tw.world).md_color;
        for (std::size_t k = 0; k < 36; ++k) {
            const auto [family, shade] = locate(tw.world, grid[k]->image_blend);
            ASSERT_EQ(family, static_cast<int>(k % 20)) << "swatch " << k << " seed " << seed;
            const int n = static_cast<int>(table[k % 20].size());
            bound[k] = k / 6 < 3 ? (n - 1) / 2 : n - 1;
            lowest[k] = std::min(lowest[k], shade);
            highest[k] = std::max(highest[k], shade);
        }
    }
    for (std::size_t k = 0; k < 36; ++k) {
        EXPECT_EQ(lowest[k], 0) << "swatch " << k;
        EXPECT_EQ(highest[k], bound[k]) << "swatch " << k;
    }
    // The grid's bottom-left swatch: a grey from black to #999999.
    EXPECT_EQ(bound[0], 6);
    // Upper rows offer accents; lower rows never do.
    EXPECT_EQ(bound[24], 12);
    EXPECT_EQ(bound[17], 4);  // the grey family in the lower half
}

TEST(ColourGrid, TitleTravelsWithTheSelectorCentredOnThreeSixty) {
    testing_support::TestWorld tw;
    options_test::enterBareRoom(tw.world);
    MD_Pallete_Create(tw.world);
    auto* selector = tw.world.create<o_color_selector>(400, -500);
    selector->y = 123;
    options_test::RecordingCanvas canvas;
    tw.world.draw(canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "Your favorite colour");
    EXPECT_EQ(canvas.texts[0].x, 360 - 100);  // 20 characters of 10
    EXPECT_EQ(canvas.texts[0].y, 123);
    EXPECT_EQ(canvas.texts[0].font, "font1");
    EXPECT_EQ(canvas.texts[0].colour, engine::Colour::black());
}

TEST(ColourGrid, AMissingColourTableLeavesSwatchesWhiteAndSaysSo) {
    testing_support::TestWorld tw;
    tw.world.create<o_color_selector>(400, -500);
    EXPECT_EQ(tw.world.count<o_color_button>(), 36);
    tw.world.each<o_color_button>(
        [](o_color_button& s) { EXPECT_EQ(s.image_blend, engine::Colour::white()); });
    EXPECT_FALSE(tw.logLines().empty());
}

}  // namespace
