/*
 * Decides whether a server's answer may be used as a store identifier and prepares answer text for
 * the log. check_promo_id trims the answer and hands it to the checker for the chosen form; each
 * checker stops at the first broken rule and returns it as a phrase that reads on after the quoted
 * answer.
 */
#include "services/promo_id.h"

namespace {

// Spelled out for ASCII, so the result does not depend on the locale and a negative char needs no
// cast, unlike with std::isspace.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

PromoId checkPackageName(std::string_view answer) {
    if (answer.size() > kPromoIdMaxLength)
        return {"", "is longer than " + std::to_string(kPromoIdMaxLength) + " characters"};
    // Each dot adds a part, so com.example.game ends with 3. partStart is true at the beginning
    // and after a dot; another dot or the end met in that state means an empty part, as in "a..b"
    // or "a.b.".
    std::size_t parts = 1;
    bool partStart = true;
    for (const char c : answer) {
        if (c == '.') {
            if (partStart) return {"", "has an empty part"};
            partStart = true;
            ++parts;
            continue;
        }
        if (partStart && !isLetter(c)) return {"", "has a part that does not begin with a letter"};
        if (!isLetter(c) && !isDigit(c) && c != '_')
            return {"", "holds a character other than letters, digits, '_' and '.'"};
        partStart = false;
    }
    if (partStart) return {"", "has an empty part"};
    if (parts < 2) return {"", "has fewer than two parts"};
    return {std::string(answer), ""};
}

PromoId checkAppStoreId(std::string_view answer) {
    if (!answer.starts_with("id")) return {"", "does not begin with \"id\""};
    const std::string_view number = answer.substr(2);
    if (number.empty()) return {"", "has no number after \"id\""};
    for (const char c : number)
        if (!isDigit(c)) return {"", "holds a character other than digits after \"id\""};
    if (number.front() == '0') return {"", "has a number beginning with 0"};
    if (number.size() > kAppStoreIdMaxDigits)
        return {"", "has a number longer than " + std::to_string(kAppStoreIdMaxDigits) + " digits"};
    return {std::string(answer), ""};
}

}  // namespace

PromoId check_promo_id(std::string_view answer, PromoIdForm form) {
    while (!answer.empty() && isSpace(answer.front())) answer.remove_prefix(1);
    while (!answer.empty() && isSpace(answer.back())) answer.remove_suffix(1);
    if (answer.empty()) return {"", "is empty"};
    return form == PromoIdForm::AppStore ? checkAppStoreId(answer) : checkPackageName(answer);
}

// `limit` counts input bytes, and one byte can become four characters, so 60 bytes give at most
// 240 plus the dots. The backslash is doubled to keep a literal \x apart from an escaped byte.
std::string printable_answer(std::string_view text, std::size_t limit) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    const std::size_t shown = text.size() < limit ? text.size() : limit;
    for (std::size_t i = 0; i < shown; ++i) {
        // Unsigned, so byte 0xe9 stays 233 and its halves, 14 and 9, pick "e" and "9" from kHex.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > shown) out += "...";
    return out;
}
