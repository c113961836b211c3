// Advertising: the ad unit identifiers, the start-up calls into the ads extension, where
// the banner goes, the pacing of full-screen ads by count and by time, the connectivity
// flag, and the handling of the extension's events (codes 601 to 619).
//
// Every call goes through world.platform().ads(); on a desktop that extension has no ads
// and records the calls. The routines run on behalf of an instance: the start-up object
// for all but ads_show_interstitial, which the flower controller calls at each game.
// A load failure's event carries its error value under the key kAdsErrorKey.
#pragma once

#include "engine/core/async.h"
#include "engine/core/instance.h"
#include "shell/game_value.h"

// The key under which a load-failure event (603, 607, 615) carries its error value.
inline constexpr const char* kAdsErrorKey = "error";

// What a completed rewarded video (619) leaves on the object that handled it.
struct AdsReward {
    GameValue rewarded = 0.0;
    GameValue reward = 0.0;
    GameValue rewardCurrency = std::string();
};

// Sets every ads global to its start value and runs the first connectivity check on
// `self`; on Android the ad unit identifiers come from the build's configuration.
void ads_ids_init(engine::Instance& self);
// On Android initialises the interstitial, the banner (size code 6) and consent (granted);
// elsewhere does nothing.
void ads_init(engine::Instance& self);
// Asks for the banner at the top: device kinds 2 and 3 right at the top, every other
// device below the status bar.
void ads_show_banner(engine::Instance& self);
// Refreshes `internet`, re-arms `self`'s Alarm 0 for 5 frames and takes 5 frames off
// the pacing timer.
void ads_check_internet(engine::Instance& self);
// One start of a game: counts it and, when an interstitial is due and one is ready,
// restarts both counters, pauses all sounds and shows it. Due but not ready leaves the
// counters as they are, so the next request shows one as soon as one is ready.
void ads_show_interstitial(engine::Instance& self);
// Handles one ads event by its "type" code: result text, then ads_error, then the effect.
// Codes outside the table (618 among them) and events without a code change nothing.
// 619 copies "rewarded", "reward" and "rewardCurrency" into `reward` first.
void ads_social_event(engine::Instance& self, AdsReward& reward, const engine::AsyncResult& event);
// Called after a completed rewarded video; the game grants nothing, so it only logs.
void ads_reward_player(engine::Instance& self, const AdsReward& reward);
