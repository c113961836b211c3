/*
 * Keeps the advertising state in Globals and changes it through calls from the game and events
 * from the platform. ads_ids_init must run before ads_init, which hands the stored ids to the
 * platform. Showing an interstitial uses up its ready flag, and a later cache event sets it again.
 * Events pass through findEvent, which looks the code up in kEvents; the row found then decides
 * the result text, the error value and the effect.
 */
#include "services/ads.h"

#include <array>
#include <charconv>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "shell/config.h"
#include "shell/globals.h"

namespace {

enum class Slot { Interstitial, Video, Banner };
enum class Effect { None, ResumeSounds, InterstitialReady, VideoReady, ShowBanner, Reward };

struct EventRow {
    int code;
    Slot slot;
    const char* text;
    bool carriesError;  // ads_error takes the event's error value instead of -1
    Effect effect;
};

// Lookup is by code, so the order of rows is free, but the size 18 must grow with each row added.
constexpr std::array<EventRow, 18> kEvents{{
    {601, Slot::Interstitial, "Did Display Interstitial", false, Effect::ResumeSounds},
    {602, Slot::Interstitial, "Did Cache Interstitial", false, Effect::InterstitialReady},
    {603, Slot::Interstitial, "Did Fail To Load Interstitial", true, Effect::None},
    {604, Slot::Interstitial, "Did Dismiss Interstitial", false, Effect::ResumeSounds},
    {605, Slot::Interstitial, "Did Close Interstitial", false, Effect::ResumeSounds},
    {606, Slot::Interstitial, "Did Click Interstitial", false, Effect::ResumeSounds},
    {607, Slot::Banner, "Did Fail To Load Banner", true, Effect::ShowBanner},
    {608, Slot::Banner, "Did Cache Banner", false, Effect::None},
    {609, Slot::Banner, "Did Display Banner", false, Effect::None},
    {610, Slot::Banner, "Did Click Banner", false, Effect::None},
    {611, Slot::Banner, "Did Dismiss Banner", false, Effect::None},
    {612, Slot::Banner, "Did Remove Banner", false, Effect::None},
    {613, Slot::Video, "Did Display Video", false, Effect::ResumeSounds},
    {614, Slot::Video, "Did Cache Video", false, Effect::VideoReady},
    {615, Slot::Video, "Did Fail To Load Video", true, Effect::None},
    {616, Slot::Video, "Did End Video", false, Effect::ResumeSounds},
    {617, Slot::Video, "Did Click Video", false, Effect::ResumeSounds},
    {619, Slot::Video, "Did Complete Rewarded Video", false, Effect::Reward},
}};

// Null means ignore the event; otherwise the pointer leads into kEvents, which outlives every
// call.
const EventRow* findEvent(const engine::AsyncResult& event, engine::Log& log) {
    const auto type = event.values.find("type");
    if (type == event.values.end()) {
        log.line("ads event without a type; ignored");
        return nullptr;
    }
    int code = 0;
    const std::string& text = type->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    // The whole text must be a number: "602" passes, while "602x" stops at the x and "x602" yields
    // an error.
    if (error != std::errc() || end != text.data() + text.size()) {
        log.line("ads event of type '" + text + "' is no code; ignored");
        return nullptr;
    }
    for (const EventRow& row : kEvents)
        if (row.code == code) return &row;
    return nullptr;  // 618 and unknown codes: nothing to do
}

// Returns a reference, so the caller writes the result straight into the global of that slot.
std::string& resultSlot(Globals& g, Slot slot) {
    switch (slot) {
        case Slot::Interstitial:
            return g.ads_result1;
        case Slot::Video:
            return g.ads_result2;
        case Slot::Banner:
            return g.ads_result3;
    }
    return g.ads_result1;
}

// Copies `key` of the event into `field`; an absent key leaves the field as it was.
void copyValue(const engine::AsyncResult& event, const char* key, GameValue& field) {
    if (const auto it = event.values.find(key); it != event.values.end())
        field = gameValueFrom(it->second);
}

}  // namespace

void ads_ids_init(engine::Instance& self) {
    Globals& g = globals(self.world());
    g.admob_interstitial = "";
    g.admob_banner = "";
    g.admob_interstitial_ready = 0;
    g.admob_rewarded_ready = 0;
    g.interstitial_timer = 2700;
    g.interstitial_count = 5;
    g.interstitial_timer_curr = 2700;
    g.interstitial_count_curr = 5;
    g.internet = 0;
    // Needs the timer set first, as it takes 5 off: interstitial_timer_curr goes from 2700 to 2695
    // here. It also replaces the 0 in internet with the present state.
    ads_check_internet(self);
    g.ads_error = 0.0;
    g.ads_result1 = g.ads_result2 = g.ads_result3 = "";
    // On other systems the ids stay as set above, and ads_init returns without using them.
    if (self.world().platform().system() == engine::SystemKind::Android) {
        g.admob_interstitial = config::kAdmobInterstitial;
        g.admob_banner = config::kAdmobBanner;
    }
}

void ads_init(engine::Instance& self) {
    engine::Platform& platform = self.world().platform();
    if (platform.system() != engine::SystemKind::Android) return;
    const Globals& g = globals(self.world());
    platform.ads().initInterstitial(g.admob_interstitial);
    platform.ads().initBanner(g.admob_banner, 6);
    platform.ads().setConsent(true);
}

void ads_show_banner(engine::Instance& self) {
    engine::Platform& platform = self.world().platform();
    const int kind = platform.deviceKind();
    // Kinds 2 and 3 pass false, the rest true.
    platform.ads().showBanner(!(kind == 2 || kind == 3));
}

void ads_check_internet(engine::Instance& self) {
    Globals& g = globals(self.world());
    g.internet = self.world().platform().ads().connected() ? 1 : 0;
    // The alarm value and the deduction below are the same 5; keep them equal so that the timer
    // falls by the alarm's interval at each call.
    self.alarm[0] = 5;
    g.interstitial_timer_curr -= 5;
}

void ads_show_interstitial(engine::Instance& self) {
    Globals& g = globals(self.world());
    // Counts every request, shown or not. From 5, the fifth call reaches 0 and is due; if no
    // advert is ready, the count goes on below 0 and the first call that finds one ready shows it.
    g.interstitial_count_curr -= 1;
    const bool due = g.interstitial_count_curr <= 0 || g.interstitial_timer_curr <= 0;
    if (!due || g.admob_interstitial_ready != 1) return;
    g.interstitial_timer_curr = g.interstitial_timer;
    g.interstitial_count_curr = g.interstitial_count;
    // Cleared so that the next show waits for another event 602.
    g.admob_interstitial_ready = 0;
    engine::Platform& platform = self.world().platform();
    // Sounds are paused before the advert opens; events with ResumeSounds start them again.
    platform.audio().pauseAll();
    platform.ads().showInterstitial();
}

void ads_social_event(engine::Instance& self, AdsReward& reward, const engine::AsyncResult& event) {
    engine::World& w = self.world();
    const EventRow* row = findEvent(event, w.log());
    if (!row) return;
    Globals& g = globals(w);
    resultSlot(g, row->slot) = row->text;
    if (row->effect == Effect::Reward) {
        // Copied before the switch below, because ads_reward_player reads them from reward. An
        // event without one of these keys leaves the earlier value standing.
        copyValue(event, "rewarded", reward.rewarded);
        copyValue(event, "reward", reward.reward);
        copyValue(event, "rewardCurrency", reward.rewardCurrency);
    }
    if (!row->carriesError) {
        // ads_error ends in one of three states: -1 for an event that carries no error, the
        // event's own value, or an empty text when a failure event brings none.
        g.ads_error = -1.0;
    } else if (const auto it = event.values.find(kAdsErrorKey); it != event.values.end()) {
        g.ads_error = gameValueFrom(it->second);
    } else {
        g.ads_error = std::string();
        w.log().line("ads event " + std::to_string(row->code) + " carries no " + kAdsErrorKey +
                     " value");
    }
    switch (row->effect) {
        case Effect::ResumeSounds:
            w.platform().audio().resumeAll();
            break;
        case Effect::InterstitialReady:
            g.admob_interstitial_ready = 1;
            break;
        case Effect::VideoReady:
            g.admob_rewarded_ready = 1;
            break;
        case Effect::ShowBanner:
            // Event 607, a banner that failed to load, leads straight to another request for one.
            ads_show_banner(self);
            break;
        case Effect::Reward:
            ads_reward_player(self, reward);
            break;
        case Effect::None:
            break;
    }
}

// The values were filled in by ads_social_event; this function only reads them and writes them to
// the log.
void ads_reward_player(engine::Instance& self, const AdsReward& reward) {
    self.world().log().line("ads reward: rewarded " + gameValueText(reward.rewarded) + ", reward " +
                            gameValueText(reward.reward) + " " +
                            gameValueText(reward.rewardCurrency));
}
