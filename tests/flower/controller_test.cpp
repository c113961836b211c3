// The flower controller: a game's start, the verdict text, the same-frame reactions
// to the first petal, and the closing effects with their sounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/recording_canvas.h"
#include "engine/gfx/sprite.h"
#include "flower/o_controler.h"
#include "flower/o_firework.h"
#include "flower/o_mini_firework.h"
#include "flower/o_small_firework.h"
#include "flower/o_tutorial.h"
#include "services/o_rate_checker.h"
#include "tests/flower/flower_fixture.h"

namespace {

using flower_testing::FlowerGame;

// Plays the flower room frame by frame and checks what the controller does to the text, the
// globals, the effects and the sounds. Tests of the opening and of the first petals run a normal
// game, while those of the closing effects start from a game that is already over, where the
// verdict global picks fireworks or rain. Sounds are judged by the recorder's history of plays,
// and drawing by the calls a recording canvas collects.
long countOf(const std::vector<std::string>& list, const std::string& item) {
    return std::count(list.begin(), list.end(), item);
}

// A game whose stem is taken away before it opens: no petal ever exists, so the
// closing state is reached by setting the globals.
struct OverGame : FlowerGame {
    // The stem has to go before the first frame, or petals would grow and the game would not count
    // as over. With petals_started at 1 and no petal left, the next frame is already a closing
    // one: `loves` 1 brings fireworks, 0 brings rain.
    explicit OverGame(int loves) : FlowerGame(21) {
        stem()->destroy();
        g().petals_started = 1;
        g().loves_you = loves;
    }
};

TEST(Controller, AGameStartsWithTheNameAndAResetVerdict) {
    FlowerGame game(1, "Ola");
    EXPECT_EQ(game.controller()->text, "For you Ola");
    EXPECT_EQ(game.g().loves_you, 0);
    EXPECT_EQ(game.g().petals_started, 0);
    EXPECT_EQ(game.g().interstitial_count_curr, 4) << "the start of a game counts for ads";
    EXPECT_EQ(game.controller()->lod.get(), game.stem());
    // Growing and waiting: no effect, whatever the petal count.
    for (int i = 0; i < FlowerGame::kBloomFrames + 30; ++i) {
        // Steps one frame at a time, so that an effect or a change of text lasting a single frame
        // is caught as well.
        game.frames(1);
        ASSERT_EQ(game.world.count<o_firework>() + game.world.count<o_mini_firework>(), 0);
        ASSERT_EQ(game.controller()->text, "For you Ola");
    }
    EXPECT_TRUE(game.platform.recorder().history().empty());
    EXPECT_FALSE(game.world.exists<o_rate_checker>());
}

TEST(Controller, VerdictAndResetsFromTheStartOfEveryGame) {
    FlowerGame game(2);
    // Both globals are set away from their starting values, so the zeros below can only come from
    // the new game's reset.
    game.g().loves_you = 1;
    game.g().petals_started = 1;
    game.world.gotoRoom("flower");  // a new visit: a new controller, a new game
    game.frames(1);
    EXPECT_EQ(game.g().loves_you, 0);
    EXPECT_EQ(game.g().petals_started, 0);
    // The controller of the earlier visit must be gone, or two of them would act on the same
    // globals.
    EXPECT_EQ(game.world.count<o_controler>(), 1);
}

TEST(Controller, TheFirstPetalChangesEverythingInItsOwnFrame) {
    FlowerGame game(3, "Ewa");
    game.bloom();
    game.frames(30);  // the hint shows
    ASSERT_EQ(game.world.count<o_tutorial>(), 1);
    const int petals = game.world.count<o_petal>();
    o_petal* first = nullptr;
    // The visit cannot be stopped early, so the test on `first` keeps the first removable petal
    // and lets the later ones pass.
    game.world.each<o_petal>([&first](o_petal& p) {
        if (!first && p.can_be_removed == 1) first = &p;
    });
    ASSERT_TRUE(first);
    const auto point = flower_testing::pointOn(*first);
    ASSERT_TRUE(point);
    // A pluck is a press on the petal, a drag well away from it and a release.
    game.press(point->x, point->y);
    game.hold(point->x + 400, point->y + 400);
    game.release();
    int frames = 0;
    // The old text and the hint are checked only while the petal count is unchanged. Once it
    // drops, the loop ends without running another frame, so the checks below see the very frame
    // in which the petal went. The limit of 20 frames keeps a failed pluck from looping for ever;
    // the ASSERT after the loop then reports it.
    while (game.world.count<o_petal>() == petals && frames++ < 20) {
        EXPECT_EQ(game.controller()->text, "For you Ewa");
        EXPECT_EQ(game.world.count<o_tutorial>(), 1);
        game.frames(1);
    }
    ASSERT_EQ(game.world.count<o_petal>(), petals - 1);
    EXPECT_EQ(game.controller()->text, "Ewa\nLoves you");
    EXPECT_EQ(game.world.count<o_tutorial>(), 0);
    EXPECT_EQ(game.world.count<o_rate_checker>(), 1);
    EXPECT_EQ(game.world.first<o_rate_checker>()->x, game.controller()->x);
    // The verdict flips with each petal: the first gave "Loves you", the second gives "Loves you
    // NOT".
    ASSERT_TRUE(game.pluckOne());
    EXPECT_EQ(game.controller()->text, "Ewa\nLoves you NOT");
    game.frames(20);
    // The second petal must not bring a second checker.
    EXPECT_EQ(game.world.count<o_rate_checker>(), 1);
}

TEST(Controller, DrawsTheTextCentredAndKeepsTheBackground) {
    FlowerGame game(4, "Jan");
    game.frames(1);
    engine::RecordingCanvas canvas;
    game.world.draw(canvas);
    const auto texts = canvas.ofKind(engine::DrawCall::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "For you Jan");
    EXPECT_EQ(texts[0].font, "font1");
    EXPECT_EQ(texts[0].colour, engine::Colour::black());
    EXPECT_EQ(texts[0].halign, engine::HAlign::Center);
    EXPECT_EQ(texts[0].x, 400);
    EXPECT_EQ(texts[0].y, 120);
    // The centring must not leak into what is drawn next, so the canvas has to be back at its left
    // alignment.
    EXPECT_EQ(canvas.halign(), engine::HAlign::Left);
    const engine::BackgroundLayer& layer = game.world.room().background;
    ASSERT_TRUE(layer.sprite);
    EXPECT_EQ(layer.sprite->name(), "s_bg_flower");
    EXPECT_EQ(layer.blend, engine::Colour::white());
}

// Each case puts sparks and shells into a finished game and runs one frame. The limit is strict:
// 299 sparks still allow a burst and 300 do not, while a single shell is enough to hold it back.
TEST(ControllerFireworks, ABurstOnlyWithoutShellsAndUnderThreeHundredSparks) {
    const struct {
        int sparks, shells;
        bool burst;
    } cases[] = {{0, 0, true},    {299, 0, true}, {300, 0, false},
                 {450, 0, false}, {0, 1, false},  {10, 3, false}};
    for (const auto& c : cases) {
        OverGame game(1);
        for (int i = 0; i < c.sparks; ++i) game.world.create<o_mini_firework>(i, 0);
        // The alarm of 100 frames keeps these shells waiting through the one frame that is run, so
        // the shell count below is not changed by one going off.
        for (int i = 0; i < c.shells; ++i)
            game.world.create<o_small_firework>(i, 0)->alarm[0] = 100;
        game.frames(1);
        EXPECT_EQ(game.world.count<o_firework>(), c.burst ? 1 : 0) << c.sparks << "/" << c.shells;
        // A burst releases its shells in the frame it appears, so they are counted on top of those
        // placed above.
        EXPECT_EQ(game.world.count<o_small_firework>(),
                  c.shells + (c.burst ? o_firework::kShells : 0));
        if (c.burst) {
            const o_firework& burst = *game.world.first<o_firework>();
            EXPECT_GE(burst.x, 0);
            EXPECT_LE(burst.x, 720);
            EXPECT_GE(burst.y, 0);
            EXPECT_LE(burst.y, 640);
        }
    }
}

TEST(ControllerFireworks, BurstsComeOneAfterAnotherWithTheirSound) {
    OverGame game(1);
    // The recorder is given a length for the sound, so that it ends after 50 frames and can be
    // started again.
    game.platform.recorder().setLength("snd_fireworks", 50);
    int bursts = 0, most = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        // Both values are read before the frame runs. If the history grows during the frame, the
        // sound must have been over beforehand, which shows that plays do not overlap.
        const bool wasPlaying = game.platform.audio().isPlaying("snd_fireworks");
        const auto plays = game.platform.recorder().history().size();
        game.frames(1);
        if (game.platform.recorder().history().size() > plays) {
            EXPECT_FALSE(wasPlaying) << frame;
        }
        bursts += game.world.count<o_firework>();
        most = std::max(most, game.world.count<o_mini_firework>());
    }
    EXPECT_GT(bursts, 5);
    // A burst needs fewer than 300 sparks and no shells, so the most that can be alive is what was
    // there at its start plus the sparks of that one burst's shells.
    EXPECT_LE(most, 300 + o_firework::kShells * o_small_firework::kSparks);
    // 1,200 frames at 50 frames a play make 24 plays back to back; a gap or an overlap would
    // change the number.
    EXPECT_EQ(countOf(game.platform.recorder().history(), "snd_fireworks"), 24);
    EXPECT_EQ(countOf(game.platform.recorder().history(), "snd_rain"), 0);
}

TEST(ControllerRain, OneGreyDropEveryFrameWithItsSound) {
    OverGame game(0);
    // At 25 frames a play, the 100 frames below hold exactly 4 plays.
    game.platform.recorder().setLength("snd_rain", 25);
    for (int frame = 1; frame <= 100; ++frame) {
        const bool wasPlaying = game.platform.audio().isPlaying("snd_rain");
        const auto plays = game.platform.recorder().history().size();
        game.frames(1);
        if (game.platform.recorder().history().size() > plays) {
            EXPECT_FALSE(wasPlaying) << frame;
        }
        // The newest drop has not moved yet.
        o_mini_firework* drop = nullptr;
        // The pointer is overwritten at each visit, so it ends on the drop visited last, which is
        // the newest one.
        game.world.each<o_mini_firework>([&drop](o_mini_firework& d) { drop = &d; });
        ASSERT_TRUE(drop);
        EXPECT_EQ(drop->y, 0);
        EXPECT_GE(drop->x, 0);
        EXPECT_LE(drop->x, 720);
        EXPECT_EQ(drop->sprite->name(), "s_firework");
        EXPECT_TRUE(drop->image_blend == engine::Colour::hex(0x808080) ||
                    drop->image_blend == engine::Colour::hex(0x404040));
        // No cap: one more every frame until the first ones pass y 1500.
        if (frame == 50) {
            EXPECT_EQ(game.world.count<o_mini_firework>(), 50);
        }
    }
    EXPECT_EQ(game.world.count<o_firework>(), 0);
    EXPECT_EQ(countOf(game.platform.recorder().history(), "snd_rain"), 4);
    int light = 0;
    game.world.each<o_mini_firework>([&light](o_mini_firework& d) {
        // The comparison adds 1 for a light drop and 0 for a dark one. The grey varies from drop
        // to drop, so the bounds below ask for a fair mix and not for an exact split.
        light += d.image_blend == engine::Colour::hex(0x808080);
        EXPECT_EQ(d.vx, 0);
    });
    EXPECT_GT(light, 25);
    EXPECT_LT(light, 75);
}

TEST(ControllerSound, SilentWhenSoundIsOff) {
    for (int loves : {0, 1}) {
        OverGame game(loves);
        game.g().sound = 0;
        game.frames(120);
        EXPECT_TRUE(game.platform.recorder().history().empty()) << loves;
        // The effects must still be running, otherwise the silence would only show that nothing
        // happened. Rain gives sparks and fireworks give shells or sparks, so the sum covers both
        // verdicts.
        EXPECT_GT(game.world.count<o_mini_firework>() + game.world.count<o_small_firework>(), 0);
    }
}

// The room's first frame already has its background: the controller sets it in its
// Create, before the first Draw.
TEST(Controller, TheFirstFrameIsDrawnWithItsBackground) {
    FlowerGame game(4, "Jan");
    engine::RecordingCanvas canvas;
    // No frame is run before this draw, so a background set in the controller's first step would
    // come too late.
    game.world.draw(canvas);
    ASSERT_FALSE(canvas.calls.empty());
    EXPECT_EQ(canvas.calls[0].kind, engine::DrawCall::Kind::Sprite);
    EXPECT_EQ(canvas.calls[0].sprite, "s_bg_flower");
}

// A name has no length limit: the greeting is drawn smaller to fit the visible width
// (20 units kept free at each edge), down to half size; a line still too wide there is
// cut with "…" (60 units here). The text itself stays whole, and the log says once that
// it was cut. 20 units a character: "For you " and 40 letters is 960 wide.
TEST(Controller, ALongNameShrinksThenIsCutToStayOnTheScreen) {
    // The UTF-8 bytes of the ellipsis: three bytes in the string, but one character when measured.
    const std::string ellipsis = "\xE2\x80\xA6";
    const struct {
        const char* name;
        std::size_t letters;
        double left, right;  // bounds globals (0, 0: not fitted, the room's width counts)
        bool verdict;        // draw the two-line verdict instead of the greeting
        double scale;
        std::string drawn;  // "": the text as it is
    } cases[] = {
        {"short", 3, 0, 800, false, 1, ""},
        {"forty", 40, 0, 800, false, 760.0 / 960, ""},
        {"forty_before_fitting", 40, 0, 0, false, 760.0 / 960, ""},
        // 1,520 units at half size: "For you " and 65 letters, then the ellipsis.
        {"three_hundred", 300, 0, 800, false, 0.5, "For you " + std::string(65, 'A') + ellipsis},
        {"five_hundred", 500, 0, 800, false, 0.5, "For you " + std::string(65, 'A') + ellipsis},
        {"landscape_fits", 100, -738, 1538, false, 1, ""},
        {"verdict_cuts_the_name_line_only", 300, 0, 800, true, 0.5,
         std::string(73, 'A') + ellipsis + "\nLoves you NOT"},
    };
    // The text is centred at x 400, so the nearer edge decides the room: with bounds 0 and 800 it
    // is 2 x (400 - 20) = 760 units. "forty" is 960 wide and shrinks to 760 / 960. At half size
    // 1,520 units fit, which 73 characters of 20 plus the ellipsis of 60 fill exactly. In
    // landscape 2 x (1138 - 20) = 2,236 units hold the 2,160 of a hundred letters at full size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FlowerGame game(4, std::string(c.letters, 'A'));
        game.g().bLeftX = c.left;
        game.g().bRightX = c.right;
        auto* controller = game.world.first<o_controler>();
        if (c.verdict) controller->text = game.g().love_name + "\nLoves you NOT";
        const std::string whole = controller->text;
        // Drops the lines logged while the game started, so that the count at the end covers only
        // the draws below.
        game.logLines();
        // Several draws of the same text show that the cut is logged once and not at each frame,
        // and that the fit stays the same.
        for (int frame = 0; frame < 3; ++frame) {
            engine::RecordingCanvas canvas;
            game.world.draw(canvas);
            const auto texts = canvas.ofKind(engine::DrawCall::Kind::Text);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, c.drawn.empty() ? whole : c.drawn);
            EXPECT_DOUBLE_EQ(texts[0].xscale, c.scale);
            // Mirrors the fallback for bounds that are not set: with 0 and 0 the right edge is not
            // beyond the left, so the room's width of 800 is used.
            const double right = c.right > c.left ? c.right : 800;
            // The canvas measures the text unscaled, so the width is multiplied by the scale here.
            // The tiny allowance is for rounding, as 960 x (760 / 960) need not come out as
            // exactly 760.
            EXPECT_LE(canvas.measureText(texts[0].text).w * c.scale,
                      2 * (std::min(400 - c.left, right - 400) - 20) + 1e-9);
            EXPECT_EQ(canvas.textScale(), 1) << "the canvas is left as it was";
        }
        EXPECT_EQ(controller->text, whole);
        const std::vector<std::string> lines = game.logLines();
        // Shrinking alone logs nothing; a line is expected just for the cases whose text is cut.
        EXPECT_EQ(lines.size(), c.drawn.empty() ? 0u : 1u);
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind("text: the flower room's text cuts a text of ", 0), 0u) << line;
    }
}

}  // namespace
