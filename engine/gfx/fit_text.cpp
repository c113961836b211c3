#include "engine/gfx/fit_text.h"

#include <algorithm>
#include <vector>

#include "engine/core/utf8.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/text_lines.h"

namespace engine {

namespace {

// The longest start of `line` that, followed by `ellipsis`, is at most `room` wide.
// Widths grow with each character, so a binary search over the character starts finds
// it in a few measurements even for a line of hundreds.
std::string cutLine(Canvas& canvas, const std::string& line, const std::string& ellipsis,
                    double room) {
    const std::vector<std::size_t> starts = utf8Starts(line);
    const auto fits = [&](std::size_t characters) {
        const std::size_t bytes = characters < starts.size() ? starts[characters] : line.size();
        return canvas.measureText(line.substr(0, bytes) + ellipsis).w <= room;
    };
    std::size_t good = 0, bad = starts.size();  // fits(0) holds: the ellipsis fits alone
    while (bad - good > 1) {
        const std::size_t middle = good + (bad - good) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    const std::size_t bytes = good < starts.size() ? starts[good] : line.size();
    return line.substr(0, bytes) + ellipsis;
}

}  // namespace

FittedText fitText(Canvas& canvas, const std::string& text, double width, double minScale) {
    FittedText out{text, 1, false};
    width = std::max(width, 1.0);
    const double widest = canvas.measureText(text).w;
    if (widest <= width) return out;
    if (widest * minScale <= width) {
        out.scale = width / widest;
        return out;
    }
    const std::string ellipsis = canvas.hasGlyph(U'\u2026') ? "\u2026" : "...";
    const double ellipsisWidth = canvas.measureText(ellipsis).w;
    out.scale = minScale;
    if (ellipsisWidth * minScale > width) out.scale = width / ellipsisWidth;
    const double room = width / out.scale;  // in the font's own units
    out.text.clear();
    const std::vector<std::string> lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.text += '\n';
        if (canvas.measureText(lines[i]).w <= room) {
            out.text += lines[i];
            continue;
        }
        out.text += cutLine(canvas, lines[i], ellipsis, room);
        out.cut = true;
    }
    return out;
}

}  // namespace engine
