#include "shell/text_fit.h"

#include <algorithm>

#include "shell/globals.h"
#include "shell/room_size.h"

namespace {
constexpr double kMargin = 20;  // room units kept free at each edge
}  // namespace

double text_fit_scale(engine::World& world, engine::Canvas& canvas, const std::string& text,
                      double centreX) {
    const Globals& g = globals(world);
    const bool fitted = g.bRightX > g.bLeftX;
    const double left = fitted ? g.bLeftX : 0, right = fitted ? g.bRightX : kRoomWidth;
    const double room = 2 * (std::min(centreX - left, right - centreX) - kMargin);
    const double width = canvas.measureText(text).w;
    if (width <= room || width <= 0) return 1;
    return std::max(room, 1.0) / width;
}
