// The flower a game gets: the petal count with its odd bias, and how each type deals
// its petals over the rings.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "engine/core/random.h"
#include "flower/o_flower.h"
#include "flower/o_lodyga.h"

namespace {

TEST(PetalCount, StaysInTheTypesRange) {
    const struct { int type, low, high; } cases[] = {{0, 17, 23}, {1, 23, 29}, {2, 65, 71}};
    engine::Random random(7);
    for (const auto& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < 4000; ++i) ++seen[choose_petal_count(random, c.type)];
        EXPECT_EQ(seen.begin()->first, c.low) << "type " << c.type;
        EXPECT_EQ(seen.rbegin()->first, c.high) << "type " << c.type;
        // The top count is reached only from the even base+5, so it is rarer than its
        // odd neighbours but does come up.
        EXPECT_GT(seen[c.high], 0);
    }
}

TEST(PetalCount, AboutEightyFivePercentAreOdd) {
    engine::Random random(12345);
    int odd = 0;
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) {
        const int type = static_cast<int>(random.whole(2));
        odd += choose_petal_count(random, type) % 2;
    }
    EXPECT_NEAR(double(odd) / kDraws, 0.85, 0.01);
}

TEST(PetalCount, TheEvenTopOfTheBaseStaysEvenInThirtyPercent) {
    // 22, 28 and 70 are base + 5; they stay even when the bias draw is 0.7 or more.
    const struct { int type, evenTop; } cases[] = {{0, 22}, {1, 28}, {2, 70}};
    for (const auto& c : cases) {
        engine::Random random(99);
        int kept = 0, oddFromIt = 0;
        for (int i = 0; i < 60000; ++i) {
            const int n = choose_petal_count(random, c.type);
            kept += n == c.evenTop;
            oddFromIt += n == c.evenTop + 1;
        }
        // Each base value comes up a sixth of the time; 30 % of the top one stays.
        const double share = double(kept) / (kept + oddFromIt);
        EXPECT_NEAR(share, 0.3, 0.02) << c.evenTop;
    }
}

TEST(PetalCount, UnknownTypeGivesNoPetals) {
    engine::Random random(1);
    EXPECT_EQ(choose_petal_count(random, 3), 0);
    EXPECT_EQ(choose_petal_count(random, -1), 0);
}

TEST(RingSplit, FixedSplitsOfTypesZeroAndOne) {
    const struct {
        int type, count;
        std::array<int, 3> split;
    } cases[] = {
        {0, 17, {9, 8, 0}},
        {0, 18, {9, 9, 0}},
        {0, 23, {12, 11, 0}},
        {1, 23, {23, 0, 0}},
        {1, 29, {29, 0, 0}},
        // Nothing to deal.
        {0, 0, {0, 0, 0}},
        {2, 0, {0, 0, 0}},
        {2, -4, {0, 0, 0}},
        {5, 20, {0, 0, 0}},
    };
    engine::Random random(1);
    for (const auto& c : cases)
        EXPECT_EQ(split_petals(random, c.type, c.count), c.split) << c.type << "/" << c.count;
}

TEST(RingSplit, TypeTwoAlwaysEndsAndFillsEveryRing) {
    engine::Random random(2024);
    std::array<double, 3> sum{0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const int count = 65 + static_cast<int>(random.whole(6));
        const auto w = split_petals(random, 2, count);
        ASSERT_EQ(w[0] + w[1] + w[2], count);
        ASSERT_GE(w[0], 1);
        ASSERT_GE(w[1], 1);
        ASSERT_GE(w[2], 1);
        for (std::size_t r = 0; r < 3; ++r) sum[r] += w[r];
    }
    // The rings get petals in the proportion 2 : 1.5 : 1.
    EXPECT_NEAR(sum[0] / sum[2], 2.0, 0.05);
    EXPECT_NEAR(sum[1] / sum[2], 1.5, 0.05);
}

TEST(RingSplit, TypeTwoDropsDrawsThatWouldPassTheCount) {
    // Tiny counts force dropped draws; the dealing still ends exactly on the count.
    engine::Random random(5);
    for (int count = 1; count <= 8; ++count)
        for (int i = 0; i < 200; ++i) {
            const auto w = split_petals(random, 2, count);
            ASSERT_EQ(w[0] + w[1] + w[2], count);
        }
}

}  // namespace
