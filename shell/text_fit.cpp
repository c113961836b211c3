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
    const double width =
        std::min(2 * (std::min(centreX - left, right - centreX) - kTextMargin), maxWidth);
    if (&canvas == canvas_ && width == width_ && text == text_ && canvas.font() == font_)
        return fitted_;
    canvas_ = &canvas;
    width_ = width;
    text_ = text;
    font_ = canvas.font();
    fitted_ = engine::fitText(canvas, text, width, kSmallestTextScale);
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
