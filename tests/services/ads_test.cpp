// Advertising from the start-up object on: the start-up calls per system, the banner's
// place by device kind, the pacing of full-screen ads by count and by time, the event
// table 601 to 619, and the sounds an interstitial pauses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/ads.h"
#include "shell/config.h"
#include "tests/services/ads_fixture.h"

namespace {

using services_testing::GameWorld;

// Each test builds a GameWorld on the null platform, moves it on by frames, game starts and posted
// ads events, then reads the globals, the start-up object and the journal of ads calls. The check
// every five frames lowers the pacing timer, a game start lowers the pacing counter, and events
// update the readiness flags, result texts and error value. An interstitial needs the readiness
// flag together with a spent counter or timer. Cases get a fresh world, because counters, flags
// and journal carry on within one world.
TEST(Ads, StartUpCallsAndGlobalsPerSystem) {
    const std::string unitI = config::kAdmobInterstitial, unitB = config::kAdmobBanner;
    const struct {
        engine::SystemKind system;
        std::vector<std::string> calls;
        std::string interstitial, banner;
    } cases[] = {
        {engine::SystemKind::Android,
         {"init_interstitial " + unitI, "init_banner " + unitB + " 6", "consent 1",
          "show_banner_top_below_status_bar"},
         unitI,
         unitB},
        {engine::SystemKind::Ios, {"show_banner_top_below_status_bar"}, "", ""},
        {engine::SystemKind::Windows, {"show_banner_top_below_status_bar"}, "", ""},
        {engine::SystemKind::Other, {"show_banner_top_below_status_bar"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::systemName(c.system));
        GameWorld gw(c.system);
        // The whole list is compared, so order matters and an extra call fails too: on Android the
        // two units are set up and the consent call made before the banner is shown, elsewhere the
        // banner call stands alone.
        EXPECT_EQ(gw.adsCalls(), c.calls);
        const Globals& g = gw.g();
        EXPECT_EQ(g.admob_interstitial, c.interstitial);
        EXPECT_EQ(g.admob_banner, c.banner);
        EXPECT_EQ(g.admob_interstitial_ready, 0);
        EXPECT_EQ(g.admob_rewarded_ready, 0);
        EXPECT_EQ(g.interstitial_timer, 2700);
        EXPECT_EQ(g.interstitial_count, 5);
        // The first connectivity check already took its 5 frames and armed Alarm 0.
        EXPECT_EQ(g.interstitial_timer_curr, 2695);
        EXPECT_EQ(g.interstitial_count_curr, 5);
        EXPECT_EQ(gw.init()->alarm[0], 5);
        EXPECT_EQ(g.ads_error, GameValue(0.0));
        EXPECT_EQ(g.ads_result1 + g.ads_result2 + g.ads_result3, "");
    }
}

TEST(Ads, TheBannerGoesRightAtTheTopOnlyOnDeviceKindsTwoAndThree) {
    const struct {
        int kind;
        const char* call;
    } cases[] = {{0, "show_banner_top_below_status_bar"},
                 {1, "show_banner_top_below_status_bar"},
                 {2, "show_banner_top"},
                 {3, "show_banner_top"},
                 {4, "show_banner_top_below_status_bar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The kind has to go in through the constructor: the banner is placed during
        // world.start(), so a later change to the platform would miss this call.
        GameWorld gw(engine::SystemKind::Other, c.kind);
        EXPECT_EQ(gw.adsCalls(), std::vector<std::string>{c.call});
    }
}

TEST(Ads, TheConnectivityCheckRunsEveryFiveFramesAndCountsTheTimerDown) {
    GameWorld gw;
    // The start left Alarm 0 at 5, so four frames stay short of the next check and internet keeps
    // its 0. Going online before the fifth frame shows that the state is read at the check.
    gw.frames(4);
    EXPECT_EQ(gw.g().internet, 0);
    gw.platform.adsRecorder().online = true;
    gw.frames(1);
    EXPECT_EQ(gw.g().internet, 1);
    EXPECT_EQ(gw.g().interstitial_timer_curr, 2690);
    gw.platform.adsRecorder().online = false;
    // A hundred frames hold 20 checks of 5 frames, so the timer falls from 2690 to 2590. It goes
    // down whether the device is online or not.
    gw.frames(100);
    EXPECT_EQ(gw.g().internet, 0);
    EXPECT_EQ(gw.g().interstitial_timer_curr, 2690 - 100);
    EXPECT_EQ(gw.init()->alarm[0], 5);
}

// A pacing story: 'R' the extension reports an interstitial cached (602), 'G' a game
// starts, 'T' the pacing timer runs out (frames pass until it is 0). `shows` holds the
// number of interstitials shown so far after each game.
TEST(Ads, InterstitialPacingByCountAndTime) {
    // A game start takes one from the counter. A show needs the readiness flag, and either the
    // counter at 0 or below or the timer at 0. In "RGGGGG" the counter runs 4, 3, 2, 1, 0; the
    // fifth game shows and puts it back to 5. In "GGGGGRG" the fifth game finds nothing ready, and
    // the sixth, at -1, shows after the 602.
    const struct {
        const char* name;
        const char* story;
        const char* shows;
        int countAfter;
    } cases[] = {
        {"ready from the start: the fifth game shows one", "RGGGGG", "00001", 5},
        {"none ready at the fifth: the sixth shows once one is", "GGGGGRG", "000001", 5},
        {"due but never ready: the counter goes below zero", "GGGGGGG", "0000000", -2},
        {"timer out before the first game", "RTG", "1", 5},
        {"timer out but none ready", "TG", "0", 4},
        {"no second without a new 602", "RGGGGGGGGGG", "0000111111", 0},
        {"a new 602 makes the next due game show", "RGGGGGGGGGGRG", "00001111112", 5},
        {"the count starts again after a show", "RGGGGGRGGGGG", "0000111112", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameWorld gw;
        gw.frames(5);  // on to the name screen
        std::string shows;
        for (const char* step = c.story; *step; ++step) {
            if (*step == 'R') gw.ads(602);
            // The timer drops in steps of 5 from a multiple of 5, so the loop stops on exactly 0,
            // which the next check confirms.
            if (*step == 'T') {
                while (gw.g().interstitial_timer_curr > 0) gw.frames(1);
                EXPECT_EQ(gw.g().interstitial_timer_curr, 0);
            }
            if (*step == 'G') {
                gw.game();
                // The journal keeps earlier calls, so the digit added is a running total: a
                // repeated digit means that this game showed nothing.
                shows += std::to_string(gw.calls("show_interstitial"));
            }
        }
        EXPECT_EQ(shows, c.shows);
        EXPECT_EQ(gw.g().interstitial_count_curr, c.countAfter);
    }
}

TEST(Ads, AShownInterstitialRestartsTheTimerAndTakesTheReadiness) {
    GameWorld gw;
    gw.frames(5);
    gw.ads(602);
    // The fifth game brings the counter to 0 while the flag from 602 is set, so it shows the
    // interstitial. That one show refills timer and counter and clears the flag; five frames later
    // one check has taken 5 off again.
    for (int i = 0; i < 5; ++i) gw.game();
    EXPECT_EQ(gw.g().interstitial_timer_curr, 2700);
    EXPECT_EQ(gw.g().interstitial_count_curr, 5);
    EXPECT_EQ(gw.g().admob_interstitial_ready, 0);
    gw.frames(5);
    EXPECT_EQ(gw.g().interstitial_timer_curr, 2695);
}

TEST(Ads, SoundsPauseForAnInterstitialUntilAnEventResumesThem) {
    for (const int resume : {601, 604, 605, 606, 613, 616, 617}) {
        SCOPED_TRACE(resume);
        GameWorld gw;
        gw.frames(5);
        gw.ads(602);
        // Four games bring the counter from 5 to 1, so the sound starts just before the game whose
        // interstitial pauses it.
        for (int i = 0; i < 4; ++i) gw.game();
        gw.platform.audio().play("snd_rain", 1, false);  // lasts 60 frames unpaused
        gw.game();
        ASSERT_EQ(gw.calls("show_interstitial"), 1);
        // 200 frames are far more than the 60 the sound lasts, so it can still be playing only
        // because its time stands still.
        gw.frames(200);
        EXPECT_TRUE(gw.platform.audio().isPlaying("snd_rain")) << "paused sounds stand still";
        gw.ads(603, {{"error", "3"}});  // not a resuming event
        gw.frames(10);
        EXPECT_TRUE(gw.platform.audio().isPlaying("snd_rain"));
        gw.ads(resume);
        // 60 frames are the sound's full length, so they suffice however little of it had played
        // before the pause.
        gw.frames(60);
        EXPECT_FALSE(gw.platform.audio().isPlaying("snd_rain"));
    }
}

TEST(Ads, EveryEventOfTheTableSetsItsResultTextAndError) {
    const struct {
        int code;
        int slot;  // 1, 2 or 3: ads_result1..3
        const char* text;
        bool error;  // ads_error takes the event's error value
    } cases[] = {
        {601, 1, "Did Display Interstitial", false},
        {602, 1, "Did Cache Interstitial", false},
        {603, 1, "Did Fail To Load Interstitial", true},
        {604, 1, "Did Dismiss Interstitial", false},
        {605, 1, "Did Close Interstitial", false},
        {606, 1, "Did Click Interstitial", false},
        {607, 3, "Did Fail To Load Banner", true},
        {608, 3, "Did Cache Banner", false},
        {609, 3, "Did Display Banner", false},
        {610, 3, "Did Click Banner", false},
        {611, 3, "Did Dismiss Banner", false},
        {612, 3, "Did Remove Banner", false},
        {613, 2, "Did Display Video", false},
        {614, 2, "Did Cache Video", false},
        {615, 2, "Did Fail To Load Video", true},
        {616, 2, "Did End Video", false},
        {617, 2, "Did Click Video", false},
        {619, 2, "Did Complete Rewarded Video", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        GameWorld gw;
        // The error value goes along with every code, so a code that does not take it is seen to
        // set -1 instead of 3.
        gw.ads(c.code, {{"error", "3"}});
        const Globals& g = gw.g();
        const std::string results[] = {g.ads_result1, g.ads_result2, g.ads_result3};
        // The two other texts must still be empty: interstitial events write slot 1, video events
        // slot 2 and banner events slot 3.
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_EQ(results[slot - 1], slot == c.slot ? c.text : "") << "slot " << slot;
        EXPECT_EQ(g.ads_error, c.error ? GameValue(3.0) : GameValue(-1.0));
        EXPECT_EQ(g.admob_interstitial_ready, c.code == 602 ? 1 : 0);
        EXPECT_EQ(g.admob_rewarded_ready, c.code == 614 ? 1 : 0);
    }
}

TEST(Ads, ALoadFailuresErrorValueIsKeptAsItCame) {
    // Text that reads wholly as a number is stored as a number, so "-3" becomes -3.0. Other text
    // stays text, and a leading blank is enough to keep " 2" a string.
    const struct {
        std::map<std::string, std::string> values;
        GameValue error;
    } cases[] = {
        {{{"error", "-3"}}, -3.0},
        {{{"error", "0.5"}}, 0.5},
        {{{"error", "NO_FILL"}}, std::string("NO_FILL")},
        {{{"error", " 2"}}, std::string(" 2")},
        {{}, std::string()},  // no error value: an empty text, and a log line
    };
    for (const auto& c : cases) {
        GameWorld gw;
        // logLines() hands over the lines gathered so far and starts afresh, so this call keeps
        // the start-up lines out of the count below.
        gw.logLines();
        gw.ads(603, c.values);
        EXPECT_EQ(gw.g().ads_error, c.error);
        const auto lines = gw.logLines();
        EXPECT_EQ(lines.size(), c.values.empty() ? 1u : 0u);
    }
}

TEST(Ads, CodesOutsideTheTableChangeNothing) {
    for (const char* type : {"618", "600", "620", "0", "-601", "abc", "601x", ""}) {
        SCOPED_TRACE(type);
        GameWorld gw;
        // The 602 first puts in values that differ from the start: a text in slot 1, an error of
        // -1 and a readiness of 1. A code that reset or overwrote them would show.
        gw.ads(602);
        // This has to be a copy, as g() returns a reference to the live globals.
        const Globals before = gw.g();
        const std::size_t calls = gw.adsCalls().size();
        // The event is built by hand because ads() takes an int and could not send "abc", "601x"
        // or an empty type.
        engine::AsyncResult event;
        event.values = {{"type", type}, {"error", "9"}};
        gw.world.deliver(&engine::Instance::onAdsEvent, event);
        EXPECT_EQ(gw.g().ads_result1, before.ads_result1);
        EXPECT_EQ(gw.g().ads_result2 + gw.g().ads_result3, "");
        EXPECT_EQ(gw.g().ads_error, before.ads_error);
        EXPECT_EQ(gw.g().admob_interstitial_ready, 1);
        EXPECT_EQ(gw.adsCalls().size(), calls);
    }
    GameWorld gw;
    gw.world.deliver(&engine::Instance::onAdsEvent, engine::AsyncResult{});
    EXPECT_EQ(gw.g().ads_error, GameValue(0.0)) << "an event without a type is ignored";
}

TEST(Ads, EveryBannerLoadFailureAsksForTheBannerOnceMore) {
    for (const int kind : {0, 2}) {
        GameWorld gw(engine::SystemKind::Other, kind);
        // On this system the banner call is the sole start-up call, so back() yields the one that
        // fits the device kind.
        const std::string banner = gw.adsCalls().back();
        for (int n = 1; n <= 3; ++n) {
            gw.ads(607, {{"error", "1"}});
            EXPECT_EQ(gw.calls(banner), 1 + n);
            // With the total equal to the banner's count, no other call was made: after the third
            // failure both are 4.
            EXPECT_EQ(gw.adsCalls().size(), std::size_t(1 + n));
        }
    }
}

TEST(Ads, ACompletedRewardedVideoLeavesItsValuesOnTheStartUpObject) {
    GameWorld gw;
    gw.logLines();
    gw.ads(619, {{"rewarded", "1"}, {"reward", "50"}, {"rewardCurrency", "coins"}});
    // A reference, so the checks further down read what the later events left there.
    const AdsReward& r = gw.init()->rewards;
    EXPECT_EQ(r.rewarded, GameValue(1.0));
    EXPECT_EQ(r.reward, GameValue(50.0));
    EXPECT_EQ(r.rewardCurrency, GameValue(std::string("coins")));
    EXPECT_EQ(gw.g().ads_error, GameValue(-1.0));
    EXPECT_EQ(gw.logLines(), std::vector<std::string>{"ads reward: rewarded 1, reward 50 coins"});

    // A later one without some keys changes only what it carries; other codes touch none.
    gw.ads(619, {{"reward", "5"}});
    // 616 carries the same keys but is no reward event, so the 5 from the event before must stay.
    gw.ads(616, {{"rewarded", "0"}, {"reward", "7"}});
    EXPECT_EQ(r.rewarded, GameValue(1.0));
    EXPECT_EQ(r.reward, GameValue(5.0));
    EXPECT_EQ(r.rewardCurrency, GameValue(std::string("coins")));
}

}  // namespace
