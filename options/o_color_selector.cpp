/*
 * Builds a grid of random shades and animates it into place. onCreate first places the swatches
 * and picks their shades, then starts the tweens, which read the positions just given. From then
 * on the swatches move by themselves and the selector draws only its title.
 */
#include "options/o_color_selector.h"

#include <vector>

#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "options/o_color_button.h"
#include "shell/depths.h"
#include "shell/globals.h"

using engine::Ease;
using engine::Prop;

namespace {
constexpr int kGrid = 6;
constexpr int kLastFamily = 19;
}  // namespace

// Multiplying before halving keeps the top shade in reach: with 10 shades, rows 0 to 2 give 1 * 9
// / 2 = 4 and rows 3 to 5 give 2 * 9 / 2 = 9.
int color_shade_bound(int row, int shades) { return (row / 3 + 1) * (shades - 1) / 2; }

o_color_selector::o_color_selector() { depth = depths::kColorSelector; }

void o_color_selector::onCreate() {
    engine::World& w = world();
    const auto& table = globals(w).md_color;
    std::vector<o_color_button*> swatches;
    int family = 0;
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            o_color_button* swatch = w.create<o_color_button>(87 + 125 * j, y + 120 + 125 * i);
            swatches.push_back(swatch);
            const std::size_t row = static_cast<std::size_t>(family);
            if (row < table.size() && !table[row].empty()) {
                const int shades = static_cast<int>(table[row].size());
                const long long shade = w.random().whole(color_shade_bound(i, shades));
                swatch->image_blend = table[row][static_cast<std::size_t>(shade)];
            } else {
                w.log().line("o_color_selector: colour table has no family " +
                             std::to_string(family) + "; swatch stays white");
            }
            // Families run 0 to 19 and then 0 to 15 again, which makes 36.
            if (++family > kLastFamily) family = 0;
        }
    }
    for (o_color_button* swatch : swatches) {
        const double extra = w.random().real(0, 0.6);
        // With the selector at y -500, row 0 goes from -380 to 960 and row 5 from 245 to 335; the
        // random extra staggers the landings.
        w.tweens().start(*swatch, {{Prop::Y, 580 - swatch->y}}, 0.6 + extra, Ease::Entrance);
    }
}

void o_color_selector::onUser(int index) {
    if (index == 0) destroy();
}

void o_color_selector::onDraw(engine::Canvas& canvas) {
    static const std::string title = "Your favorite colour";
    canvas.setFont("font1");
    canvas.setColour(engine::Colour::black());
    canvas.setAlpha(1);
    canvas.setHAlign(engine::HAlign::Left);
    const engine::TextSize size = canvas.measureText(title);
    canvas.drawText(360 - size.w / 2, y, title);
}
