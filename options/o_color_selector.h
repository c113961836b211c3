// o_color_selector: the colour picker. It builds the 6 x 6 swatch grid (families by
// position from the colour table, a random shade, a lighter half in the lower rows),
// drops the swatches in and draws the title that travels with it.
#pragma once

#include "engine/core/instance.h"

class o_color_selector : public engine::Instance {
public:
    ENGINE_KIND(o_color_selector)
    o_color_selector();

    // Creates the 36 swatches relative to its own y and starts their drop-in. The grid
    // lands upside down: row 0, created highest, lands lowest, at y 960.
    void onCreate() override;
    // User 0 (the end of its fly-out): the selector destroys itself.
    void onUser(int index) override;
    // The title "Your favorite colour", centred on x 360, its top at the selector's y.
    void onDraw(engine::Canvas& canvas) override;
};

// The highest shade index a swatch of grid row `row` may show from a family of
// `shades` shades: the first half of the family in rows 0 to 2, all of it in rows 3 to 5.
int color_shade_bound(int row, int shades);
