// o_init: the start-up object. Its Create builds the global state and starts the
// services; it then lives for the whole run as the advertising clock (Alarm 0) and
// event receiver, and carries the keys S (screenshot) and R (restart).
#pragma once

#include "engine/core/instance.h"
#include "services/ads.h"

class o_init : public engine::Instance {
public:
    ENGINE_KIND(o_init)
    void onCreate() override;
    void onAlarm(int index) override;
    void onAdsEvent(const engine::AsyncResult& event) override;
    void onKey(engine::Key key) override;
    // Lists `rewarded`, `reward` and `rewardCurrency`.
    void describe(engine::FieldSink& out) const override;

    // The fields `rewarded`, `reward`, `rewardCurrency` of a completed rewarded video.
    AdsReward rewards;
};

// Saves a screenshot in the file area under a random "<n>.png" that no earlier file has;
// returns the path, or "" when none could be written.
std::string save_screenshot(engine::World& world);
