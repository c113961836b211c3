#include "shell/o_up_scale2.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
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
    if (window.w == 0 || window.h == 0) {
        alarm[0] = 5;
        return;
    }
    g.width = 0;
    g.height = 0;

    engine::Size measured;
    if (platform.system() == engine::SystemKind::Windows) {
        sdm(w, "windows");
        measured = window;
    } else {
        sdm(w, "other");
        measured = platform.displaySize();
    }
    g.display_w = measured.w;
    g.display_h = measured.h;
    sdm(w, "dw ", g.display_w);
    sdm(w, "dh ", g.display_h);

    engine::Room& here = w.room();
    const double Wr = here.width, Hr = here.height;
    const double Wd = g.display_w, Hd = g.display_h;
    if (Wd < Hd) {
        sdm(w, "portrait");
        const double a = Hd / Wd, r = Hr / Wr;
        sdm(w, a);
        if (a >= r) {
            g.width = Wr;
            g.height = std::round(Wr * a);
            sdm(w, 1111);
            g.appScale = Wd / Wr;
        } else {
            g.height = Hr;
            g.width = std::round(Hr / a);
            sdm(w, 2222);
            g.appScale = Hd / Hr;
        }
    } else {
        sdm(w, "landscape");
        const double a = Wd / Hd, r = Wr / Hr;
        sdm(w, a);
        if (a >= r) {
            g.height = Hr;
            g.width = Hr * a;
            g.appScale = Hd / Hr;
            sdm(w, 1111);
        } else {
            g.width = Wr;
            g.height = Wr / a;
            g.appScale = Wd / Wr;
            sdm(w, 2222);
        }
    }
    sdm(w, "app scale", g.appScale);
    sdm(w, g.width);
    sdm(w, g.height);

    if (!here.camera) here.camera = engine::Camera{};
    here.camera->w = g.width;
    here.camera->h = g.height;
    here.viewport.w = static_cast<int>(std::lround(g.width));
    here.viewport.h = static_cast<int>(std::lround(g.height));
    here.camera->x = std::round((Wr - g.width) / 2);
    here.camera->y = std::round((Hr - g.height) / 2);

    const engine::Camera v = *here.camera;
    engine::Screen& screen = platform.screen();
    screen.resizeSurface(static_cast<int>(std::lround(v.w)), static_cast<int>(std::lround(v.h)));
    sdm(w, v.x);
    sdm(w, v.y);
    sdm(w, v.w);
    sdm(w, v.h);
    sdm(w, screen.surfaceSize().w);
    sdm(w, screen.surfaceSize().h);

    g.bLeftX = v.x;
    g.bRightX = v.x + v.w;
    g.bUpY = v.y;
    g.bDownY = v.y + v.h;

    for (int index = w.roomIndex() + 1; index < w.roomCount(); ++index) {
        engine::Room& later = w.room(index);
        later.viewsEnabled = true;
        later.camera = v;  // the new camera replaces any the room had
        later.viewport = {0, 0, here.viewport.w, here.viewport.h, true};
    }

    const RunOptions& options = w.state<RunOptions>();
    if (options.room && w.gotoRoom(*options.room)) return;
    if (options.room) w.log().line("no room named " + *options.room + "; going on to the next");
    w.gotoNextRoom();
}
