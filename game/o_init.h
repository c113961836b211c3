// o_init: the start-up object. Its Create builds the global state and starts the
// services; it then lives for the whole run as the advertising clock (Alarm 0) and
// event receiver, and carries the keys S (screenshot), R (restart) and M (sound on and
// off). Being the oldest instance, it is the first to hear of a new window size, so it
// fits the view again before anything that places itself from the bounds moves.
#pragma once

#include "engine/core/instance.h"
#include "services/ads.h"

class o_init : public engine::Instance {
public:
    ENGINE_KIND(o_init)
    void onCreate() override;
    void onAlarm(int index) override;
    void onAdsEvent(const engine::AsyncResult& event) override;
    // S saves a screenshot (and says so), R restarts, M switches sound off and on.
    void onKey(engine::Key key) override;
    // Lists `rewarded`, `reward` and `rewardCurrency`.
    void describe(engine::FieldSink& out) const override;

    // The fields `rewarded`, `reward`, `rewardCurrency` of a completed rewarded video.
    AdsReward rewards;
    // Fits every room's view to the new window size (once the first fitting is done).
    void onWindowResized() override;
};

// Switches the sound effects off (stopping what plays) or on again, and says so.
void toggle_sound(engine::World& world);

// Saves a screenshot in the file area under a random "<n>.png" that no earlier file has;
// returns the path, or "" when none could be written.
std::string save_screenshot(engine::World& world);
