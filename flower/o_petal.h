// o_petal: one petal of the flower. The flower lays it out in a ring and keeps it on
// the head; the player grabs it (a press on its shape while its ring is open and no
// other petal is held), stretches it by dragging away, and beyond 150 units of stretch
// it fades for 10 frames, takes its entries out of its ring's three lists and goes.
// Its Destroy marks the game as started and flips the verdict, once per petal.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/ref.h"
#include "engine/core/tween.h"

class o_petal : public engine::Instance {
public:
    ENGINE_KIND(o_petal)

    using Offsets = std::vector<double>;
    using Members = std::vector<engine::Ref<o_petal>>;

    void onCreate() override;
    // Grab test, release (snap-back), stretch, fade; in that order.
    void onStep() override;
    // Alarm 0, the end of the fade: out of the ring's lists at one index, then destroyed.
    void onAlarm(int index) override;
    // Cancels the snap-back animations; petals_started = 1; loves_you flipped.
    void onDestroy() override;
    void describe(engine::FieldSink& out) const override;

    // Stretch (units past the press point) divided by this gives the stretch ratio r.
    static constexpr double kStretchUnits = 300;
    // A ratio above this starts the fade.
    static constexpr double kFadeRatio = 0.5;
    static constexpr int kFadeFrames = 10;
    static constexpr double kSnapSeconds = 0.4;

    int can_be_removed = 0;
    // The ring's lists, owned by the flower; they may be released before the petal goes.
    std::weak_ptr<Offsets> myWarstwax;
    std::weak_ptr<Offsets> myWarstway;
    std::weak_ptr<Members> myWarstwai;
    int clicked = 0;
    double cx = 0, cy = 0;         // the press point while grabbed
    engine::TweenHandle tw1, tw2;  // snap-back of the x and y scales
    engine::TweenHandle tween;     // the grow animation; set by the flower

private:
    // Deletes this petal's entries from its ring's three lists; false when it has none.
    bool leaveRing();
};
