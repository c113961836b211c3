// UTF-8 as text from outside (the command line, a save file) must be before the fonts
// and the state dump take it.
#pragma once

#include <string>

namespace engine {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isUtf8(const std::string& text);

}  // namespace engine
