// Word wrap: breaks a text into lines that fit a width with a canvas's current font.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Canvas;

// The lines of `text`, each no wider than `width` as `canvas` measures it with its
// current font. Lines break at spaces ('\n' always breaks); a word wider than `width`
// is cut between characters (never inside a UTF-8 sequence). Every line holds at least
// one character, so a width too small for any still gives each character its own line.
// Runs of spaces collapse to one; blank lines are dropped, so an empty text gives none.
std::vector<std::string> wrapText(Canvas& canvas, const std::string& text, double width);

}  // namespace engine
