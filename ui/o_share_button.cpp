/*
 * Wobbles a thumbnail every step and turns a press followed by a release into one share. It is no
 * common button, so it keeps its own clicked mark, which the release handler requires and clears
 * at the end.
 */
#include "ui/o_share_button.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/save_file.h"
#include "shell/config.h"
#include "shell/depths.h"
#include "ui/Kelu_common_button.h"

namespace {
constexpr double kStartInc = 0.5;
constexpr double kGrowth = 1.5;
constexpr double kTurnAt = 20;
constexpr double kPopoverW = 400, kPopoverH = 600;
}  // namespace

std::string share_link() { return std::string(config::kStoreWeb) + config::kStoreId; }

o_share_button::o_share_button() { depth = depths::kShareButton; }

void o_share_button::onCreate() {
    clicked = 0;
    image_blend = engine::Colour::white();
    inc = kStartInc;
}

void o_share_button::onStep() {
    image_angle += inc;
    inc *= kGrowth;
    // From angle 0 the steps 0.5, 0.75, 1.125 and so on reach about 24.6 on the eighth frame.
    // While the angle is still 20 or more, inc is reset to -0.5 each frame, so the swing back
    // gathers speed only below 20.
    if (image_angle >= kTurnAt) inc = -kStartInc;
    if (image_angle <= -kTurnAt) inc = kStartInc;
}

void o_share_button::onPressed() {
    world().each<Kelu_common_button>([](Kelu_common_button& button) { button.clicked = 0; });
    clicked = 1;
}

void o_share_button::onGlobalReleased() {
    // Releases that did not start with a press on this button end here.
    if (clicked != 1) return;
    engine::World& w = world();
    engine::ShareSheet& sheet = w.platform().share();
    sheet.setPopover(x, y, kPopoverW, kPopoverH);
    sheet.prepare();
    sheet.addImage("share.png");
    sheet.addLink(share_link());
    sheet.launch();
    w.log().line("share poszedl");
    save_data(w);
    clicked = 0;
}

void o_share_button::describe(engine::FieldSink& out) const {
    out.number("clicked", clicked);
    out.number("inc", inc);
}
