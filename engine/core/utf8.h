// Text from outside (the command line, a save file) is checked to be UTF-8 before the
// fonts and the state dump take it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isUtf8(const std::string& text);
// The byte offsets at which the characters of `text` begin, in order: every byte but a
// continuation byte (10xxxxxx) starts one, so cutting at any of them never splits a
// well-formed character, and a stray byte counts as a character of its own.
std::vector<std::size_t> utf8Starts(const std::string& text);

}  // namespace engine
