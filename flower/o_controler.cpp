/*
 * Carries one game from the growing stem to its verdict and closing effect. Creation clears two
 * globals, petals_started and loves_you, which each step then reads to choose the text and, once
 * the petals are gone, fireworks or rain. Drawing only shows the text that creation or the last
 * step left.
 */
#include "flower/o_controler.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/platform/platform.h"
#include "flower/o_firework.h"
#include "flower/o_lodyga.h"
#include "flower/o_mini_firework.h"
#include "flower/o_petal.h"
#include "flower/o_small_firework.h"
#include "flower/o_tutorial.h"
#include "services/ads.h"
#include "services/o_rate_checker.h"
#include "shell/depths.h"
#include "shell/globals.h"
#include "shell/set_background.h"
#include "shell/text_fit.h"

namespace {
constexpr double kStemX = 400, kStemY = 1280;
constexpr double kTipX = 400, kTipY = 500;
constexpr double kStemStartScale = 0.1;
constexpr double kStemGrowSeconds = 1.0;
constexpr long long kEffectWidth = 720, kBurstHeight = 640;
}  // namespace

o_controler::o_controler() { depth = depths::kController; }

void o_controler::onCreate() {
    engine::World& w = world();
    Globals& g = globals(w);
    o_lodyga* stem = w.create<o_lodyga>(kStemX, kStemY, depths::kStem);
    lod = stem;
    // The stem has to exist before its vecX and vecY can be read, so the creation position is only
    // provisional and is replaced here to bring the tip to (400, 500).
    stem->x = kTipX - stem->vecX;
    stem->y = kTipY - stem->vecY;
    stem->image_yscale = kStemStartScale;
    w.tweens().start(*stem, {{engine::Prop::YScale, 1}}, kStemGrowSeconds, engine::Ease::Entrance,
                     engine::OnEnd::User0);
    text = "For you " + g.love_name;
    // The room's first frame is drawn before any Draw runs: it needs its background now.
    set_background(w, "s_bg_flower", engine::Colour::white());
    // Both must be 0 before the first step: a petals_started of 1 left from an earlier game would
    // show a verdict at once.
    g.loves_you = 0;
    g.petals_started = 0;
    ads_show_interstitial(*this);
}

void o_controler::onStep() {
    engine::World& w = world();
    Globals& g = globals(w);
    // This block runs in every step once the flag is 1, so the text follows a changing loves_you,
    // and the exists test keeps it from making a rate checker per frame.
    if (g.petals_started == 1) {
        text = g.love_name + "\n" + (g.loves_you == 1 ? "Loves you" : "Loves you NOT");
        if (!w.exists<o_rate_checker>()) w.create<o_rate_checker>(x, y);
        w.destroyAll<o_tutorial>();
    }
    // Having no petals is not enough to end the game, since there are none before the flower is
    // built either; the flag tells the two apart.
    if (w.exists<o_petal>() || g.petals_started != 1) return;

    engine::Audio& audio = w.platform().audio();
    if (g.loves_you == 1) {
        if (g.sound == 1 && !audio.isPlaying("snd_fireworks"))
            audio.play("snd_fireworks", 1, false);
        // A new burst waits until the last one's shells are gone. The cap is tested before the
        // burst, so the sparks that follow may still pass 300.
        if (w.count<o_mini_firework>() < kSparkCap && !w.exists<o_small_firework>()) {
            const double bx = static_cast<double>(w.random().whole(kEffectWidth));
            const double by = static_cast<double>(w.random().whole(kBurstHeight));
            w.create<o_firework>(bx, by);
        }
    } else {
        if (g.sound == 1 && !audio.isPlaying("snd_rain")) audio.play("snd_rain", 1, false);
        const double dx = static_cast<double>(w.random().whole(kEffectWidth));
        // Rain reuses the spark kind, one drop per step, without calling launch() here. A drop
        // starting at rest passes y 1500 in its 56th step (0 + 1 + ... + 55 = 1540), which limits
        // how many are alive.
        o_mini_firework* drop = w.create<o_mini_firework>(dx, 0);
        drop->image_blend =
            w.random().choose({engine::Colour::hex(0x808080), engine::Colour::hex(0x404040)});
        drop->setSprite("s_firework");
    }
}

void o_controler::onDraw(engine::Canvas& canvas) {
    canvas.setFont("font1");
    canvas.setColour(engine::Colour::black());
    canvas.setHAlign(engine::HAlign::Center);
    const engine::FittedText& fitted = fit_.fit(world(), canvas, text, kTextX);
    canvas.setTextScale(fitted.scale);
    canvas.drawText(kTextX, kTextY, fitted.text);
    // Scale and alignment go back to the values other drawing expects, since they stay set on the
    // canvas.
    canvas.setTextScale(1);
    canvas.setHAlign(engine::HAlign::Left);
    set_background(world(), "s_bg_flower", engine::Colour::white());
}

void o_controler::describe(engine::FieldSink& out) const {
    out.ref("lod", lod.id());
    out.text("text", text);
}
