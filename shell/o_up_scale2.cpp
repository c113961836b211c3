/*
 * Runs the first screen fitting from a one-shot alarm. onCreate arms alarm 0 and onAlarm calls
 * fit, which arms it again for as long as the window has no size. Once there is one, fit measures,
 * computes with fit_view, hands the result to apply_fit, logs the figures and leaves the room.
 */
#include "shell/o_up_scale2.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "shell/fit_view.h"
#include "shell/globals.h"
#include "shell/run_options.h"
#include "shell/sdm.h"

void o_up_scale2::onCreate() {
    visible = false;
    alarm[0] = 5;
    Globals& g = globals(world());
    g.bLeftX = g.bRightX = g.bUpY = g.bDownY = 0;
    g.appScale = 1;
}

void o_up_scale2::onAlarm(int index) {
    if (index == 0) fit();
}

void o_up_scale2::fit() {
    engine::World& w = world();
    engine::Platform& platform = w.platform();
    Globals& g = globals(w);

    const engine::Size window = platform.windowSize();
    // A window without area would give fit_view a zero to divide by, so try again five frames
    // later; nothing has been changed yet.
    if (window.w == 0 || window.h == 0) {
        alarm[0] = 5;
        return;
    }
    g.width = 0;
    g.height = 0;

    sdm(w, platform.system() == engine::SystemKind::Windows ? "windows" : "other");
    const engine::Size measured = fit_measure(platform);
    g.display_w = measured.w;
    g.display_h = measured.h;
    sdm(w, "dw ", g.display_w);
    sdm(w, "dh ", g.display_h);

    engine::Room& here = w.room();
    const ViewFit fit = fit_view(here.width, here.height, g.display_w, g.display_h);
    sdm(w, fit.portrait ? "portrait" : "landscape");
    sdm(w, fit.aspect);
    sdm(w, fit.branch);
    sdm(w, "app scale", fit.appScale);
    sdm(w, fit.width);
    sdm(w, fit.height);

    // This room's camera and viewport, the surface and the bounds; then the later rooms.
    apply_fit(w, fit, w.roomIndex());
    // The camera can be dereferenced because apply_fit has just set it for this room.
    const engine::Camera v = *here.camera;
    const engine::Size surface = platform.screen().surfaceSize();
    sdm(w, v.x);
    sdm(w, v.y);
    sdm(w, v.w);
    sdm(w, v.h);
    sdm(w, surface.w);
    sdm(w, surface.h);

    const RunOptions& options = w.state<RunOptions>();
    // A room that gotoRoom refuses is logged below, and the run goes on to the next room as if
    // none had been asked for.
    if (options.room && w.gotoRoom(*options.room)) return;
    if (options.room) w.log().line("no room named " + *options.room + "; going on to the next");
    w.gotoNextRoom();
}
