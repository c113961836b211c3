// The values the command line's options take: each check returns "" for a good value
// or, for a bad one, the reason in words that follow the option's name on one line
// ("-1 is not a whole number from 0 to 18446744073709551615"); each reader turns a value
// its check passed into what the option sets.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/colour.h"

// `value` as a reason may show it: on one line, at most 40 bytes, bytes that are not
// UTF-8 and control characters as '?'; "an empty value" for "".
std::string shownValue(const std::string& value);

// A whole number in decimal digits (a '-' first for a negative one), nothing else.
template <class T>
std::optional<T> readWholeNumber(const std::string& text) {
    T n{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return n;
}

template <class T>
std::string checkWholeNumber(const std::string& text, T lo, T hi) {
    const std::optional<T> n = readWholeNumber<T>(text);
    if (n && *n >= lo && *n <= hi) return "";
    return shownValue(text) + " is not a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi);
}

// The largest window side: a device's limit for a window and a render surface.
constexpr int kMaxWindowSide = 16384;

// "WxH" with both sides whole numbers from 1 to kMaxWindowSide.
std::optional<std::pair<int, int>> readWindowSize(const std::string& text);
std::string checkWindowSize(const std::string& text);

// One of `names`, spelled exactly.
std::string checkOneOf(const std::string& text, const std::vector<std::string_view>& names);

// "#RRGGBB" in hexadecimal digits of either case.
std::string checkColour(const std::string& text);
// Text of UTF-8 only, what the fonts and the state dump rely on. The bytes are not shown.
std::string checkUtf8(const std::string& text);
// An address the HTTP client fetches: http:// or https://.
std::string checkHttpAddress(const std::string& text);
// A file or folder name: anything but nothing. `what` names it ("file", "folder").
std::string checkName(const std::string& text, const char* what);

// A switch given a value (--autoplay=no): true, false, yes, no, on, off, 1 or 0, in any case.
std::string checkSwitch(const std::string& text);
