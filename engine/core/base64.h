// Base64 as RFC 4648 defines it: the standard alphabet (A-Z a-z 0-9 + /) with "="
// padding, no line breaks. Used for small text records such as the save file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The base64 text of `bytes` (any bytes), padded to a multiple of four characters.
std::string base64Encode(std::string_view bytes);

// The bytes of `text`, or nothing when it is not canonical base64: a length that is
// not a multiple of four, a character outside the alphabet, padding anywhere but in the
// last one or two places, or padding bits that are not zero.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
