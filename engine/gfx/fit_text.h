// Fitting text to a width: a text is drawn smaller until it fits, but never below a
// smallest scale; a line still too wide there keeps the characters that fit and ends
// in an ellipsis. For texts without a length limit (a name typed by the player) that
// must stay inside the place they are drawn in.
#pragma once

#include <string>

namespace engine {

class Canvas;

struct FittedText {
    std::string text;  // what to draw: the text itself, or with its long lines cut
    double scale = 1;  // the text scale to draw it at
    bool cut = false;  // whether any line was cut
};

// How `text` (lines split at '\n') is drawn no wider than `width` with the canvas's
// current font: unchanged at scale 1 when it fits; at the scale that makes its widest
// line `width` wide when that is `minScale` or more; else at `minScale`, every line
// still too wide keeping its first characters (never part of a UTF-8 sequence) and
// ending in "…" (U+2026; "..." when the font has no glyph for it). A width too small
// for the ellipsis at `minScale` draws it alone, smaller. A width under 1 counts as 1.
FittedText fitText(Canvas& canvas, const std::string& text, double width, double minScale);

}  // namespace engine
