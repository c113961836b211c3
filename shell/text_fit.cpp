/*
 * Fits a text to the room around its centre and remembers the answer, so an unchanged text costs
 * one measurement a frame.
 */
#include "shell/text_fit.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "shell/globals.h"
#include "shell/room_size.h"

const engine::FittedText& TextFit::fit(engine::World& world, engine::Canvas& canvas,
                                       const std::string& text, double centreX, double maxWidth) {
    const Globals& g = globals(world);
    const bool fitted = g.bRightX > g.bLeftX;
    const double left = fitted ? g.bLeftX : 0, right = fitted ? g.bRightX : kRoomWidth;
    // The nearer edge decides, doubled because the text is centred: in a room from 0 to 800,
    // centreX 300 gives 2 * (300 - 20) = 560.
    const double width =
        std::min(2 * (std::min(centreX - left, right - centreX) - kTextMargin), maxWidth);
    // One measurement a frame, as drawing a text takes anyway, tells a new font apart.
    const double measured = canvas.measureText(text).w;
    // The reference returned is to fitted_, which the next fit with other input overwrites.
    if (width == width_ && measured == measured_ && text == text_) return fitted_;
    width_ = width;
    measured_ = measured;
    text_ = text;
    fitted_ = engine::fitText(canvas, text, width, kSmallestTextScale);
    // reported_ is never cleared, so later cuts by this holder stay silent.
    if (fitted_.cut && !reported_) {
        reported_ = true;
        std::string shown = fitted_.text;
        std::replace(shown.begin(), shown.end(), '\n', ' ');  // one log line
        world.log().line("text: " + place_ + " cuts a text of " +
                         std::to_string(engine::utf8Starts(text).size()) + " characters to \"" +
                         shown + "\": it is too wide even at half size");
    }
    return fitted_;
}
