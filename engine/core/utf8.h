// Text from outside (the command line, a save file) is checked to be UTF-8 before the
// fonts and the state dump take it.
#pragma once

#include <string>

namespace engine {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isUtf8(const std::string& text);

}  // namespace engine
