/*
 * Builds the shape from pairs of strips, working inwards from the top and bottom edges, and closes
 * it with one block between them.
 */
#include "engine/platform/overlay/rounded_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/canvas.h"

namespace engine {

void fillRoundedRect(Canvas& canvas, double x1, double y1, double x2, double y2, double radius,
                     Colour colour, double alpha) {
    if (x2 <= x1 || y2 <= y1) return;
    const double r = std::clamp(radius, 0.0, std::min(x2 - x1, y2 - y1) / 2);
    // Rounded up, then the step shrinks to match: a radius of 2.5 gives 3 strips of about 0.83.
    const int strips = static_cast<int>(std::ceil(r));
    if (strips == 0) {
        canvas.fillRect(x1, y1, x2, y2, colour, alpha);
        return;
    }
    const double step = r / strips;
    for (int i = 0; i < strips; ++i) {
        // The inset of the corner's arc at the middle of strip i, counted from the edge.
        const double dy = r - (i + 0.5) * step;
        // With r = 4 the outermost strip is inset by about 2.06 and the innermost by 0.03.
        const double inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
        const double top = y1 + i * step, bottom = y2 - (i + 1) * step;
        canvas.fillRect(x1 + inset, top, x2 - inset, top + step, colour, alpha);
        canvas.fillRect(x1 + inset, bottom, x2 - inset, bottom + step, colour, alpha);
    }
    canvas.fillRect(x1, y1 + r, x2, y2 - r, colour, alpha);
}

}  // namespace engine
