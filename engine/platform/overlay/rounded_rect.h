// Rounded rectangles out of plain filled rectangles, for canvases that only fill
// rectangles. The pieces never overlap, so a translucent fill blends evenly.
#pragma once

#include "engine/core/colour.h"

namespace engine {

class Canvas;

// Fills the rectangle from (x1, y1) to (x2, y2) (x1 < x2, y1 < y2) with corners rounded
// to `radius` room units, which shrinks to fit a small rectangle. The curve is made of
// one strip per room unit of the radius, a pixel each once the view is fitted.
void fillRoundedRect(Canvas& canvas, double x1, double y1, double x2, double y2, double radius,
                     Colour colour, double alpha);

}  // namespace engine
