// Shrinking a line of text to the visible width: a name has no length limit, so the
// name field and the flower room's greeting draw a long one smaller instead of running
// off the screen. The text itself is never cut.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/gfx/canvas.h"

// The text scale at which `text`, centred on x = centreX with the canvas's current font,
// fits inside the visible area (the bounds globals; the room before fitting) with a
// margin each side: 1 when it fits already, never more.
double text_fit_scale(engine::World& world, engine::Canvas& canvas, const std::string& text,
                      double centreX);
