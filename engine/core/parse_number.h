// Doubles to and from text exactly as std::from_chars and std::to_chars read and write
// them (no blanks, no '+', a '.' whatever the locale; the shortest text that reads back
// to the same double), for standard libraries that cannot yet do it for doubles (the
// browser build's).
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Reads the whole of `text` as a double into `out`; false (and `out` unchanged) when
// it is not one number or does not fit a double.
bool parseDouble(std::string_view text, double& out);
// The same through strtod: parseDouble where the standard library has no from_chars
// for doubles; on every build, so that it can be checked against from_chars.
bool parseDoubleByStrtod(std::string_view text, double& out);

// The shortest text that reads back to `value`, as std::to_chars(first, last, value)
// writes it (fixed or scientific, whichever is shorter; fixed on a tie).
std::string shortestText(double value);
// The same through snprintf; on every build, so that it can be checked against to_chars.
std::string shortestTextBySnprintf(double value);

}  // namespace engine
