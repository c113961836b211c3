/*
 * Decides by scheme which addresses may be opened or fetched, and rewrites store addresses as web
 * pages. desktopAddress runs its checks from general to specific and returns either an address or
 * a refusal, leaving the other empty. The store and file forms share one percent-encoder, which
 * differs only in the extra characters it keeps.
 */
#include "engine/platform/url_policy.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace engine {

namespace {

constexpr const char* kStoreWeb = "https://play.google.com/store/";

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Percent-encodes what is not unreserved nor in `keep`; an escape already made ("%20")
// stays as it is.
std::string encode(const std::string& text, const std::string& keep) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (unreserved(c) || keep.find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else if (c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            // Only the '%' is copied; its two digits are unreserved and follow in the next rounds.
            // So "a b%20c" becomes "a%20b%20c", without a second escape of the '%'.
            out += '%';
        } else {
            // Room for '%', two digits and the terminator. The unsigned byte keeps it to two
            // digits: 0xE9 gives "%E9".
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

HandOver desktopAddress(const std::string& asked) {
    if (asked.empty()) return {"", "an empty address"};
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative and counting
    // as control characters.
    const auto control = [](char c) { return static_cast<unsigned char>(c) < ' ' || c == 0x7f; };
    if (std::any_of(asked.begin(), asked.end(), control))
        return {"", "control characters in the address"};
    if (startsWith(asked, "http://") || startsWith(asked, "https://")) {
        // A web address is handed over unencoded, so a blank can't be escaped here as it is in a
        // store query.
        if (asked.find(' ') != std::string::npos) return {"", "blanks in the address"};
        return {asked, ""};
    }
    const std::string details = "market://details?id=", search = "market://search?q=";
    if (startsWith(asked, details))
        return {
            kStoreWeb + std::string("apps/details?id=") + encode(asked.substr(details.size()), ":"),
            ""};
    if (startsWith(asked, search))
        return {kStoreWeb + std::string("search?q=") + encode(asked.substr(search.size()), ":"),
                ""};
    if (startsWith(asked, "market://")) return {"", "a store address of an unknown kind"};
    return {"", "only http, https and market addresses are opened"};
}

std::string fileAddress(const std::string& path) { return "file://" + encode(path, "/"); }

bool fetchableAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (head.rfind("http://", 0) == 0 && url.size() > 7) ||
           (head.rfind("https://", 0) == 0 && url.size() > 8);
}

}  // namespace engine
