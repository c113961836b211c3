/*
 * Judges the text given to options and words the refusals. Messages that quote a value pass it
 * through shownValue() first, which keeps it short and printable. checkWindowSize() asks
 * readWindowSize() itself, so the check and the reader cannot disagree. The functions share no
 * state and need no order of calls.
 */
#include "app/option_values.h"

#include <algorithm>
#include <cctype>

#include "engine/core/utf8.h"
#include "engine/platform/url_policy.h"

std::string shownValue(const std::string& value) {
    if (value.empty()) return "an empty value";
    constexpr std::size_t kMax = 40;
    const bool utf8 = engine::isUtf8(value);
    // When the byte at the cut continues a character, the cut moves back to that character's first
    // byte: with a two-byte character at bytes 39 and 40 it goes from 40 to 39, and the character
    // is left out whole.
    std::size_t cut = std::min(value.size(), kMax);
    // Not in the middle of a character.
    while (utf8 && cut < value.size() && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    std::string shown;
    for (std::size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        shown += c < 0x20 || c == 0x7F || (!utf8 && c >= 0x80) ? '?' : value[i];
    }
    return cut < value.size() ? shown + "..." : shown;
}

std::optional<std::pair<int, int>> readWindowSize(const std::string& text) {
    const auto cross = text.find('x');
    if (cross == std::string::npos) return std::nullopt;
    const auto w = readWholeNumber<int>(text.substr(0, cross));
    // Everything behind the first 'x' must be one number, so "540x960x2" fails on "960x2", and a
    // missing side fails as empty text.
    const auto h = readWholeNumber<int>(text.substr(cross + 1));
    // A window of no size cannot be fitted.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxWindowSide || *h > kMaxWindowSide)
        return std::nullopt;
    return std::pair{*w, *h};
}

std::string checkWindowSize(const std::string& text) {
    if (readWindowSize(text)) return "";
    return shownValue(text) + " is not WxH with each side from 1 to " +
           std::to_string(kMaxWindowSide) + " (for example 540x960)";
}

std::string checkOneOf(const std::string& text, const std::vector<std::string_view>& names) {
    if (std::find(names.begin(), names.end(), text) != names.end()) return "";
    std::string list;
    for (const std::string_view name : names)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return shownValue(text) + " is not one of " + list;
}

std::string checkColour(const std::string& text) {
    if (engine::Colour::parse(text)) return "";
    return shownValue(text) + " is not a colour #RRGGBB (for example #E91E63)";
}

std::string checkUtf8(const std::string& text) {
    return engine::isUtf8(text) ? "" : "not UTF-8 text";
}

std::string checkHttpAddress(const std::string& text) {
    // The same rule as the HTTP client's, so an address taken here is one it fetches.
    if (engine::fetchableAddress(text)) return "";
    return shownValue(text) + " is not an http:// or https:// address";
}

std::string checkName(const std::string& text, const char* what) {
    return text.empty() ? std::string("an empty value is not a ") + what + " name" : "";
}

// Only the copy is lowered: "YES" passes, and a refusal quotes the text as it was typed.
std::string checkSwitch(const std::string& text) {
    std::string lower = text;
    // tolower is undefined for negative values other than EOF, which a plain char from 0x80 up can
    // be, hence the cast first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"true", "false", "yes", "no", "on", "off", "1", "0"})
        if (lower == word) return "";
    return shownValue(text) + " is not one of true, false, yes, no, on, off, 1, 0";
}
