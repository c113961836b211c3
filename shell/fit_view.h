// The screen fitter's computation, shared by the fitter at start-up and by a refit when
// the window changes size: the view that shows the whole logical room on a display of
// the given size without distortion, the spare length split evenly beyond the room.
#pragma once

#include "engine/core/room.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"

struct ViewFit {
    bool portrait = false;             // Wd < Hd; a square display counts as landscape
    double aspect = 0;                 // the display's long side over its short side
    int branch = 0;                    // 1111: the room's short side fills; 2222: its long side
    double width = 0, height = 0;      // view size in room units (portrait ones rounded)
    double appScale = 1;               // display pixels per room unit
    engine::Camera view;               // the view, centred on the room
    int viewportW = 0, viewportH = 0;  // viewport and render surface size, whole pixels
};

// The fit of a roomW x roomH room onto a displayW x displayH display (both sides > 0).
ViewFit fit_view(double roomW, double roomH, double displayW, double displayH);

// What the fitter measures: the window's size on Windows, the display's elsewhere.
engine::Size fit_measure(engine::Platform& platform);

// Gives `fit` to room `fittedRoom` (its camera and viewport size) and to every room
// after it (views on, a new camera, a visible viewport at 0, 0), sizes the render
// surface to it and sets width, height, appScale and the four bounds globals.
void apply_fit(engine::World& world, const ViewFit& fit, int fittedRoom);

// Fits the view again to the window as it is now, in every room; nothing happens before
// the fitter's first fitting (the start room) or while the window has no area. Returns
// whether it fitted.
bool refit_view(engine::World& world);
