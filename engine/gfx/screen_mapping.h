// Screen mapping: where room units land on the render surface and where the surface
// lands in the window, and back. Pure arithmetic, no SDL, so input scripts, the real
// pointer and the presentation all share one definition.
//
// Room -> surface: the view rectangle fills the whole surface,
//   sx = (x - view.x) * surface.w / view.w   (one pixel per unit once the view is fitted).
// Surface -> window: the surface is scaled uniformly to fit the window and centred; the
//   spare length of one axis becomes two equal black bars (letterbox).
#pragma once

#include "engine/core/room.h"
#include "engine/platform/platform.h"

namespace engine {

struct Point {
    double x = 0, y = 0;
};

// Where the surface is drawn in the window: a rectangle in window pixels.
struct Letterbox {
    double x = 0, y = 0, w = 0, h = 0;
    double scale = 0;  // window pixels per surface pixel, the same on both axes
};

// The uniform fit of `surface` into `window`; all zero when either is empty.
Letterbox fitSurface(Size window, Size surface);

// Room units to surface pixels through `view`, and back. An empty view maps
// everything to the surface origin (and back to the view's corner).
Point roomToSurface(double x, double y, Camera view, Size surface);
Point surfaceToRoom(double px, double py, Camera view, Size surface);

// Window pixels to room units: the inverse of the presentation and of the view, so a
// pointer in the window finds what is drawn under it. Points on the bars map outside
// the view.
Point windowToRoom(double px, double py, Size window, Size surface, Camera view);
// Room units to window pixels (what input scripts feed into the pointer path).
Point roomToWindow(double x, double y, Size window, Size surface, Camera view);

}  // namespace engine
