// Frame differences: where a frame of draw commands differs from the frame before it, so
// that a target still holding the frame before need only be painted again there.
//
// Each command comes with what its painting touched (its box, from Painter::bounds, and
// whether it was posed: a software renderer draws an image differently once it keeps its
// pose). The commands of both frames are matched in order; a command of either frame
// without its like in the other (moved, turned, faded, new, gone, or to be drawn another
// way) leaves its box to be painted again. Outside those boxes every pixel is made by the
// same commands in the same order as before, so it already holds the new frame.
//
// The boxes are gathered on a grid of kTile pixels, into rectangles that are merged where
// they meet (a command is painted once for each rectangle it reaches), a few at most; when
// they cover more than kMostOfTheArea of the area, painting everything costs less.
#pragma once

#include <SDL_rect.h>

#include <optional>
#include <vector>

#include "engine/gfx/draw_list.h"

namespace engine {

// How a command of a frame was painted.
struct Painted {
    SDL_Rect box{};  // every pixel it may touch (empty: none)
    bool posed = false;
    bool cutsExactly = true;  // painted inside a clip that cuts it, the same pixels
};

// Whether two commands paint the same pixels the same way.
bool sameCommand(const DrawCommand& a, const DrawCommand& b);

class FrameDiff {
public:
    static constexpr int kTile = 16;
    static constexpr double kMostOfTheArea = 0.6;

    // The rectangles of `area` to paint again for `now` (with `nowPainted`) over a target
    // that shows `before` (with `beforePainted`): none when nothing changed, nullopt when
    // the whole area should be painted. Both lists are of one area and one pixel map.
    static std::optional<std::vector<SDL_Rect>> changes(const DrawList& before,
                                                        const std::vector<Painted>& beforePainted,
                                                        const DrawList& now,
                                                        const std::vector<Painted>& nowPainted,
                                                        SDL_Rect area);
};

}  // namespace engine
