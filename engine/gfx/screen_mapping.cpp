/*
 * Converts points between room, surface and window coordinates, with the surface as the middle
 * step and fitSurface() supplying the centred, evenly scaled box that both window conversions use.
 */
#include "engine/gfx/screen_mapping.h"

#include <algorithm>

namespace engine {

Letterbox fitSurface(Size window, Size surface) {
    if (window.w <= 0 || window.h <= 0 || surface.w <= 0 || surface.h <= 0) return {};
    // The smaller ratio makes the whole surface fit: 640 by 480 in a 1920 by 1200 window scales by
    // 2.5 to 1600 by 1200, leaving 160 at each side.
    const double scale = std::min(double(window.w) / surface.w, double(window.h) / surface.h);
    const double w = surface.w * scale, h = surface.h * scale;
    return {(window.w - w) / 2, (window.h - h) / 2, w, h, scale};
}

Point roomToSurface(double x, double y, Camera view, Size surface) {
    if (view.w <= 0 || view.h <= 0) return {};
    return {(x - view.x) * surface.w / view.w, (y - view.y) * surface.h / view.h};
}

Point surfaceToRoom(double px, double py, Camera view, Size surface) {
    if (surface.w <= 0 || surface.h <= 0) return {view.x, view.y};
    return {view.x + px * view.w / surface.w, view.y + py * view.h / surface.h};
}

Point windowToRoom(double px, double py, Size window, Size surface, Camera view) {
    const Letterbox box = fitSurface(window, surface);
    // An empty window or surface gives no scale to divide by, so the view's corner is returned.
    if (box.scale <= 0) return {view.x, view.y};
    return surfaceToRoom((px - box.x) / box.scale, (py - box.y) / box.scale, view, surface);
}

Point roomToWindow(double x, double y, Size window, Size surface, Camera view) {
    const Letterbox box = fitSurface(window, surface);
    const Point s = roomToSurface(x, y, view, surface);
    return {box.x + s.x * box.scale, box.y + s.y * box.scale};
}

}  // namespace engine
