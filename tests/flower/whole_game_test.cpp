// Whole games in the flower room: every petal plucked by pressing on it and dragging
// far away, ring by ring, down to the verdict and its closing effect.
#include <gtest/gtest.h>

#include <algorithm>

#include "flower/o_firework.h"
#include "flower/o_mini_firework.h"
#include "flower/o_small_firework.h"
#include "flower/o_tutorial.h"
#include "services/o_rate_checker.h"
#include "tests/flower/flower_fixture.h"

namespace {

using flower_testing::FlowerGame;

TEST(WholeGame, EveryPetalFlipsTheVerdictRingByRingToTheEnd) {
    // Seeds chosen so that each type is played with an odd and an even count.
    const struct {
        unsigned long long seed;
        int type, petals;
    } cases[] = {{1, 0, 23}, {34, 0, 20}, {13, 1, 25}, {3, 1, 28}, {11, 2, 67}, {4, 2, 68}};
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        FlowerGame game(c.seed, "Kasia");
        game.bloom();
        o_flower* head = game.flower();
        ASSERT_TRUE(head);
        ASSERT_EQ(head->myNum, c.type);
        ASSERT_EQ(head->numPetals, c.petals);
        ASSERT_EQ(game.world.count<o_petal>(), c.petals);

        int plucked = 0;
        while (game.world.exists<o_petal>()) {
            const auto before = game.ringSizes();
            ASSERT_TRUE(game.pluckOne()) << "after " << plucked << " petals";
            ++plucked;
            const auto after = game.ringSizes();
            // Exactly one entry left, from the lowest ring that still had petals.
            const auto lowest = static_cast<std::size_t>(
                std::find_if(before.begin(), before.end(), [](std::size_t n) { return n > 0; }) -
                before.begin());
            for (std::size_t r = 0; r < 3; ++r)
                ASSERT_EQ(after[r], before[r] - (r == lowest ? 1 : 0)) << r;
            ASSERT_EQ(game.g().loves_you, plucked % 2);
            ASSERT_EQ(game.controller()->text,
                      std::string("Kasia\n") + (plucked % 2 ? "Loves you" : "Loves you NOT"));
            ASSERT_EQ(game.world.count<o_tutorial>(), 0);
            ASSERT_EQ(game.world.count<o_rate_checker>(), 1);
        }
        EXPECT_EQ(plucked, c.petals);
        const bool loves = c.petals % 2 == 1;
        EXPECT_EQ(game.g().loves_you, loves ? 1 : 0);

        // The closing effect started in the frame of the last petal and keeps going.
        const auto& sounds = game.platform.recorder().history();
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], loves ? "snd_fireworks" : "snd_rain");
        int effects = 0;
        for (int i = 0; i < 200; ++i) {
            game.frames(1);
            effects += loves ? game.world.count<o_firework>() : game.world.count<o_mini_firework>();
            if (!loves) {
                ASSERT_EQ(game.world.count<o_small_firework>(), 0);
            }
        }
        EXPECT_GT(effects, 0);
        EXPECT_TRUE(game.platform.audio().isPlaying(loves ? "snd_fireworks" : "snd_rain"));
        EXPECT_FALSE(game.platform.audio().isPlaying(loves ? "snd_rain" : "snd_fireworks"));
        // The head stays, empty, until the room ends.
        EXPECT_EQ(game.world.count<o_flower>(), 1);
    }
}

TEST(WholeGame, ClosedRingsNeverGiveWay) {
    // A type-2 flower: presses on every petal of rings 1 and 2 while ring 0 still
    // has petals leave them all in place.
    FlowerGame game(11);
    game.bloom();
    o_flower* head = game.flower();
    ASSERT_EQ(head->myNum, 2);
    const auto sizes = game.ringSizes();
    for (int ring = 1; ring < 3; ++ring)
        for (const auto& ref : *head->ringI(ring)) {
            o_petal* p = ref.get();
            ASSERT_TRUE(p);
            const auto point = flower_testing::pointOn(*p);
            if (!point) continue;
            game.press(point->x, point->y);
            game.hold(point->x + 600, point->y);
            game.release();
            game.frames(12);
        }
    EXPECT_EQ(game.ringSizes()[1], sizes[1]);
    EXPECT_EQ(game.ringSizes()[2], sizes[2]);
    // Ring-0 petals under those points may have gone; nothing else did.
    EXPECT_LE(game.ringSizes()[0], sizes[0]);
    ASSERT_GT(game.ringSizes()[0], 0u) << "ring 0 emptied: the presses proved nothing";
}

}  // namespace
