#include "engine/core/parse_number.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is a number in from_chars' general format: [-] digits [. digits]
// [e [+-] digits] (at least one digit before the exponent), or [-] inf, infinity, nan,
// nan(chars), in any case.
bool generalFormat(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::string rest;
    for (std::size_t k = i; k < text.size(); ++k)
        rest += static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
    if (rest == "inf" || rest == "infinity" || rest == "nan") return true;
    if (rest.rfind("nan(", 0) == 0 && rest.back() == ')') {
        for (std::size_t k = 4; k + 1 < rest.size(); ++k)
            if (!std::isalnum(static_cast<unsigned char>(rest[k])) && rest[k] != '_') return false;
        return true;
    }
    std::size_t digits = 0;
    while (i < text.size() && digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && digit(text[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == text.size();
}

}  // namespace

bool parseDoubleByStrtod(std::string_view text, double& out) {
    if (!generalFormat(text)) return false;
    // strtod reads the same text to the same, correctly rounded, value in the "C" locale,
    // which the game never leaves.
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // strtod says ERANGE for subnormal results too, which from_chars takes; only what
    // overflows or underflows to zero is out of range for it.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return false;
    out = value;
    return true;
}

bool parseDouble(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end) return false;
    out = value;
    return true;
#else
    return parseDoubleByStrtod(text, out);
#endif
}

std::string shortestTextBySnprintf(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The fewest significant digits that read back to the same value.
    char buffer[400];
    int precision = 0;
    for (; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
    // buffer: [-]d[.ddd]e(+|-)xx
    std::string text(buffer);
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    const int exponent = std::atoi(text.c_str() + e + 1);
    const std::string sign = negative ? "-" : "";
    // Scientific: d[.ddd]e(+|-)xx with at least two exponent digits.
    // Appended piece by piece: GCC 12 at -O3 sees a bogus overlap in `sign + ...` here.
    std::string scientific = sign;
    scientific += digits.substr(0, 1);
    if (digits.size() > 1) {
        scientific += '.';
        scientific += digits.substr(1);
    }
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += power;
    // Fixed: the same digits with the point moved, zeros filled in.
    std::string fixed;
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        // A whole number: to_chars writes its exact digits, not zeros after the shortest.
        std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(value));
        fixed = buffer;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    fixed = sign + fixed;
    return scientific.size() < fixed.size() ? scientific : fixed;
}

std::string shortestText(double value) {
#if defined(__cpp_lib_to_chars)
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
#else
    return shortestTextBySnprintf(value);
#endif
}

}  // namespace engine
