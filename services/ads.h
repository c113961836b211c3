// Advertising. For now the routines keep the clock and the pacing globals but talk to
// no ads extension: a desktop has none, so nothing is shown and the calls are logged.
#pragma once

#include "engine/core/async.h"
#include "engine/core/instance.h"

// Sets the ad unit globals and runs the first connectivity check on `self`.
void ads_ids_init(engine::Instance& self);
// Initialises the ads extension (Android only).
void ads_init(engine::Instance& self);
// Asks for the banner at the top of the screen.
void ads_show_banner(engine::Instance& self);
// Counts a start of a game towards the pacing of full-screen ads.
void ads_show_interstitial(engine::Instance& self);
// The advertising clock: re-arms `self`'s Alarm 0 for 5 frames later.
void ads_check_internet(engine::Instance& self);
// Handles an event of the ads extension.
void ads_social_event(engine::Instance& self, const engine::AsyncResult& event);
