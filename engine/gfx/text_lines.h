// The lines of a text as a canvas lays them out: split at each newline, an empty text
// being one empty line. Drawing, measuring and fitting text all split it this one way.
#pragma once

#include <string>
#include <vector>

namespace engine {

std::vector<std::string> splitLines(const std::string& text);

}  // namespace engine
