/*
 * Finds a view that holds the whole room at the display's own aspect ratio, then spreads it over
 * the world. fit_view is arithmetic alone; apply_fit writes its result into the rooms, the render
 * surface and the globals. refit_view measures, computes and applies in one go for a world that is
 * already past its start room.
 */
#include "shell/fit_view.h"

#include <cmath>

#include "engine/platform/platform.h"
#include "shell/globals.h"

ViewFit fit_view(double Wr, double Hr, double Wd, double Hd) {
    ViewFit f;
    f.portrait = Wd < Hd;
    if (f.portrait) {
        f.aspect = Hd / Wd;
        const double r = Hr / Wr;
        // With an 800 x 1280 room r is 1.6. A 1080 x 2400 display has aspect 2.22, so the width
        // stays 800, the height becomes 1778 and appScale is 1.35. A 1536 x 2048 one has 1.33, so
        // the height stays 1280 and the width becomes 960.
        if (f.aspect >= r) {
            f.branch = 1111;
            f.width = Wr;
            f.height = std::round(Wr * f.aspect);
            f.appScale = Wd / Wr;
        } else {
            f.branch = 2222;
            f.height = Hr;
            f.width = std::round(Hr / f.aspect);
            f.appScale = Hd / Hr;
        }
    } else {
        // Landscape sizes keep their fraction; only the viewport rounds.
        f.aspect = Wd / Hd;
        const double r = Wr / Hr;
        if (f.aspect >= r) {
            f.branch = 1111;
            f.height = Hr;
            f.width = Hr * f.aspect;
            f.appScale = Hd / Hr;
        } else {
            f.branch = 2222;
            f.width = Wr;
            f.height = Wr / f.aspect;
            f.appScale = Wd / Wr;
        }
    }
    // The view is never smaller than the room, so its origin is zero or negative: height 1778
    // gives y = round((1280 - 1778) / 2) = -249.
    f.view = {std::round((Wr - f.width) / 2), std::round((Hr - f.height) / 2), f.width, f.height};
    f.viewportW = static_cast<int>(std::lround(f.width));
    f.viewportH = static_cast<int>(std::lround(f.height));
    return f;
}

engine::Size fit_measure(engine::Platform& platform) {
    return platform.system() == engine::SystemKind::Windows ? platform.windowSize()
                                                            : platform.displaySize();
}

void apply_fit(engine::World& w, const ViewFit& fit, int fittedRoom) {
    Globals& g = globals(w);
    g.width = fit.width;
    g.height = fit.height;
    g.appScale = fit.appScale;
    engine::Room& here = w.room(fittedRoom);
    here.camera = fit.view;
    here.viewport.w = fit.viewportW;
    here.viewport.h = fit.viewportH;
    w.platform().screen().resizeSurface(fit.viewportW, fit.viewportH);
    g.bLeftX = fit.view.x;
    g.bRightX = fit.view.x + fit.view.w;
    g.bUpY = fit.view.y;
    g.bDownY = fit.view.y + fit.view.h;
    // The fitted room keeps its own viewport position and flags, and rooms before it are left
    // alone.
    for (int index = fittedRoom + 1; index < w.roomCount(); ++index) {
        engine::Room& later = w.room(index);
        later.viewsEnabled = true;
        later.camera = fit.view;  // the new camera replaces any the room had
        later.viewport = {0, 0, fit.viewportW, fit.viewportH, true};
    }
}

bool refit_view(engine::World& w) {
    if (w.roomIndex() <= 0) return false;  // the fitter has not fitted yet
    engine::Platform& platform = w.platform();
    const engine::Size window = platform.windowSize();
    // Outside Windows fit_measure reads the display, so the window needs this test of its own; the
    // next one keeps zero out of fit_view's divisions.
    if (window.w <= 0 || window.h <= 0) return false;
    const engine::Size measured = fit_measure(platform);
    if (measured.w <= 0 || measured.h <= 0) return false;
    Globals& g = globals(w);
    g.display_w = measured.w;
    g.display_h = measured.h;
    // Every room shares the start room's size, which the first fitting worked from.
    const engine::Room& start = w.room(0);
    const ViewFit fit = fit_view(start.width, start.height, measured.w, measured.h);
    // Starting from room 0 reaches every room, the current one included.
    apply_fit(w, fit, 0);
    w.log().line("refit to " + std::to_string(measured.w) + "x" + std::to_string(measured.h) +
                 ": view " + engine::numberText(fit.view.x) + " " + engine::numberText(fit.view.y) +
                 " " + engine::numberText(fit.view.w) + " " + engine::numberText(fit.view.h));
    return true;
}
