/*
 * Draws an instance, tests points against it and computes its bounding box, all from the same
 * position, scale and angle fields. Drawing and point tests share frameIndex(), while the box
 * comes from the sprite's mask bounds whatever the frame. Sprite lookup and destruction go through
 * world_, which must be set before they are called.
 */
#include "engine/core/instance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"

namespace engine {

namespace {
constexpr double kRadians = std::numbers::pi / 180.0;
}

void Instance::onDraw(Canvas& canvas) { drawSelf(canvas); }

void Instance::drawSelf(Canvas& canvas) const {
    if (!sprite || sprite->frameCount() == 0) return;
    canvas.drawSprite(*sprite, frameIndex(), x, y, image_xscale, image_yscale, image_angle,
                      image_blend, image_alpha);
}

int Instance::frameIndex() const {
    if (!sprite || sprite->frameCount() == 0) return 0;
    const int n = sprite->frameCount();
    // The remainder keeps the sign of the index: with 4 frames, 5.7 gives 1, while -0.5 floors to
    // -1 and is lifted to 3 below.
    const int index = static_cast<int>(std::floor(image_index)) % n;
    return index < 0 ? index + n : index;
}

void Instance::setSprite(const std::string& name) {
    sprite = world_->sprites().find(name);
    if (!sprite) world_->log().line("no sprite named " + name);
}

bool Instance::containsPoint(double px, double py) const {
    // A zero scale would divide by zero below.
    if (!sprite || image_xscale == 0 || image_yscale == 0) return false;
    // Undo placement, rotation and scale to reach the image's own pixels.
    const double dx = px - x, dy = py - y;
    const double c = std::cos(image_angle * kRadians), s = std::sin(image_angle * kRadians);
    // The inverse of the rotation in bbox(). At 90 degrees, dx = 0 and dy = -10 give lx = 10 and
    // ly = 0.
    const double lx = dx * c - dy * s;
    const double ly = dx * s + dy * c;
    return sprite->solidAt(frameIndex(), lx / image_xscale + sprite->originX(),
                           ly / image_yscale + sprite->originY());
}

bool Instance::bbox(Rect& out) const {
    if (!sprite) return false;
    const Rect& m = sprite->maskBounds();
    const double c = std::cos(image_angle * kRadians), s = std::sin(image_angle * kRadians);
    bool first = true;
    // A rotated rectangle reaches its extremes at its corners, so these four points are enough.
    for (const double ix : {m.left, m.right}) {
        for (const double iy : {m.top, m.bottom}) {
            const double lx = (ix - sprite->originX()) * image_xscale;
            const double ly = (iy - sprite->originY()) * image_yscale;
            const double wx = x + lx * c + ly * s;
            const double wy = y - lx * s + ly * c;
            if (first) {
                // The first corner seeds the box, so what `out` held before does not matter.
                out = {wx, wy, wx, wy};
                first = false;
            } else {
                out.left = std::min(out.left, wx), out.right = std::max(out.right, wx);
                out.top = std::min(out.top, wy), out.bottom = std::max(out.bottom, wy);
            }
        }
    }
    return true;
}

void Instance::destroy() { world_->destroy(*this); }

}  // namespace engine
