// The colour table: the shape the picker relies on and the values that bind.
#include <gtest/gtest.h>

#include <set>

#include "options/md_color.h"
#include "shell/globals.h"
#include "tests/support/test_world.h"

namespace {

using engine::Colour;

// The table is built before each test in that test's own world, so a test may change it without
// affecting the others.
class ColourTable : public ::testing::Test {
protected:
    void SetUp() override { MD_Pallete_Create(tw.world); }
    // Returns a reference to the table in the globals, so a call made after a rebuild shows the
    // new rows.
    const std::vector<std::vector<Colour>>& table() { return globals(tw.world).md_color; }
    testing_support::TestWorld tw;
};

TEST_F(ColourTable, ShadeCountsPerRow) {
    // An ASSERT, because the loop below indexes 20 rows and must not run on a shorter table.
    ASSERT_EQ(table().size(), 20u);
    std::size_t total = 0;
    for (std::size_t r = 0; r < 20; ++r) {
        // Row 0 has 14 shades, row 1 has 12, rows 2 to 16 have 13 and rows 17 to 19 have 9: 14 +
        // 12 + 15 * 13 + 3 * 9 = 248.
        const std::size_t expected = r == 0 ? 14 : r == 1 ? 12 : r <= 16 ? 13 : 9;
        EXPECT_EQ(table()[r].size(), expected) << "row " << r;
        total += table()[r].size();
    }
    EXPECT_EQ(total, 248u);
}

TEST_F(ColourTable, RowZeroIsAGreyRampFromBlackToWhite) {
    // The first ten values are tenths of 255 with halves rounded up, such as 0.3 * 255 = 76.5 to
    // 77; the last four divide the final tenth into quarters.
    const int steps[] = {0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 236, 242, 249, 255};
    ASSERT_EQ(table()[0].size(), std::size(steps));
    for (std::size_t s = 0; s < std::size(steps); ++s) {
        const auto v = static_cast<std::uint8_t>(steps[s]);
        // The extra parentheses keep the commas of the braced colour from splitting the macro's
        // arguments.
        EXPECT_EQ(table()[0][s], (Colour{v, v, v})) << "shade " << s;
    }
}

TEST_F(ColourTable, AmberRowReadsAsListed) {
    const std::uint32_t amber[] = {0xFEF8E2, 0xFDEFBA, 0xFCE68D, 0xFADD60, 0xFAD53E,
                                   0xF6BE1A, 0xF5A816, 0xF29312, 0xEE6F0B, 0xFFDE80,
                                   0xFFCD40, 0xFFBC00, 0xFF9E00};
    ASSERT_EQ(table()[14].size(), std::size(amber));
    for (std::size_t s = 0; s < std::size(amber); ++s)
        EXPECT_EQ(table()[14][s].str(), Colour::hex(amber[s]).str()) << "shade " << s;
}

TEST_F(ColourTable, FamilyRowsStartAtTheirLightestMainShade) {
    const std::pair<std::size_t, const char*> cases[] = {
        {1, "#FFCDD2"},  {2, "#FCE4EC"},  {5, "#E8EAF6"}, {16, "#FBE9E7"},
        {17, "#FAFAFA"}, {18, "#ECEFF1"}, {19, "#EFEBE9"}};
    for (const auto& [row, colour] : cases) EXPECT_EQ(table()[row][0].str(), colour) << row;
    // Accents close the accent rows; the last three rows end on their darkest shade.
    EXPECT_EQ(table()[1].back().str(), "#D50000");
    EXPECT_EQ(table()[6].back().str(), "#2962FF");
    EXPECT_EQ(table()[19].back().str(), "#3E2723");
}

TEST_F(ColourTable, BlackAndWhiteOnlyAtTheEndsOfRowZeroAndNoColourTwice) {
    std::set<std::string> seen;
    for (std::size_t r = 0; r < table().size(); ++r)
        for (std::size_t s = 0; s < table()[r].size(); ++s) {
            const Colour c = table()[r][s];
            // insert() reports false for a colour already in the set, so a repeat is named
            // together with the row where it turns up again.
            EXPECT_TRUE(seen.insert(c.str()).second) << c.str() << " twice, row " << r;
            // Works in one direction only: black may appear nowhere else, while its presence at
            // the start of row 0 is checked by the grey ramp test.
            if (c == Colour::black()) {
                EXPECT_TRUE(r == 0 && s == 0) << "black at " << r << "," << s;
            }
            if (c == Colour::white()) {
                EXPECT_TRUE(r == 0 && s == 13) << "white at " << r << "," << s;
            }
        }
    EXPECT_EQ(seen.size(), 248u);
}

TEST_F(ColourTable, BuildingAgainReplacesTheTable) {
    // Adds a 21st row that the rebuild has to drop; a build that only appended would end with 41
    // rows.
    globals(tw.world).md_color.push_back({Colour::black()});
    MD_Pallete_Create(tw.world);
    EXPECT_EQ(table().size(), 20u);
}

}  // namespace
