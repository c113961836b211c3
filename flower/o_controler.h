// o_controler: runs one game in the flower room. Its Create grows the stem, resets the
// verdict and shows "For you " and the name; its Step shows the verdict once a petal
// has gone (creating the rate checker once and removing the hint), and once no petal
// is left runs fireworks (loves) or rain (loves not) with their sound, every frame until
// the room ends. It draws the text and keeps the room's background set.
#pragma once

#include <string>

#include "engine/core/instance.h"
#include "engine/core/ref.h"
#include "shell/text_fit.h"

class o_lodyga;

class o_controler : public engine::Instance {
public:
    ENGINE_KIND(o_controler)
    o_controler();

    // The stem placed with its tip at (400, 500) and grown from y scale 0.1 in 1 s;
    // text, verdict reset, and a start of a game counted for full-screen ads.
    void onCreate() override;
    // Verdict text, rate checker, hint removal; the closing effect when the game is over.
    void onStep() override;
    // The text in font1, black, centred at (400, 120), smaller when its widest line would
    // run past the visible area, and cut with "…" below half size; then the background.
    void onDraw(engine::Canvas& canvas) override;
    void describe(engine::FieldSink& out) const override;

    // Sparks alive from which no new burst starts.
    static constexpr int kSparkCap = 300;
    static constexpr double kTextX = 400, kTextY = 120;

    engine::Ref<o_lodyga> lod;
    std::string text;

private:
    TextFit fit_{"the flower room's text"};
};
