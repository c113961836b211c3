/*
 * Turns the text of a fault option into a Fault and tells whether a file name matches a fault's
 * glob. parseFault cuts the text at its first '=', takes a trailing count off the end, looks the
 * kind up in a table and checks the remaining value by the rules of that kind, with unescape
 * decoding the text of an id. Failures come back as false with a message in the caller's string,
 * and nothing is printed here. No state is kept between calls.
 */
#include "faults.h"

#include <fnmatch.h>

#include <cstdlib>

namespace {

struct Named {
    const char* name;
    FaultKind kind;
};

// A new kind needs a row here to be recognised, its spelling in faultKindNames, and a case in
// parseFault if it takes a value.
constexpr Named kKinds[] = {
    {"status404", FaultKind::Status404},
    {"status500", FaultKind::Status500},
    {"slow", FaultKind::Slow},
    {"trickle", FaultKind::Trickle},
    {"close_early", FaultKind::CloseEarly},
    {"truncated_png", FaultKind::TruncatedPng},
    {"png_1px_wide", FaultKind::Png1pxWide},
    {"png_0_high", FaultKind::Png0High},
    {"png_huge_header", FaultKind::PngHugeHeader},
    {"not_png", FaultKind::NotPng},
    {"huge_body", FaultKind::HugeBody},
    {"id", FaultKind::Id},
    {"redirect_scheme", FaultKind::RedirectScheme},
    {"redirect_loop", FaultKind::RedirectLoop},
};

// Six digits at most keep the result within 999999, so atoi cannot overflow. A sign is refused,
// and on failure `out` keeps its value, which leaves the defaults of Fault in place.
bool wholeNumber(const std::string& text, int& out) {
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::atoi(text.c_str());
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool unescape(const std::string& text, std::string& out, std::string& error) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return error = "a lone \\ at the end", false;
        switch (text[i]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // The length checks keep a cut-off escape from reading past the end. For \x41 the
                // digits 4 and 1 give 65, the letter A; i then skips both digits and the loop
                // steps on.
                const int hi = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
                const int lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
                if (hi < 0 || lo < 0) return error = "\\x needs two hex digits", false;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return error = std::string("unknown escape \\") + text[i], false;
        }
    }
    return true;
}

bool parseFault(const std::string& given, Fault& out, std::string& error) {
    const auto eq = given.find('=');
    if (eq == std::string::npos || eq == 0) return error = "a fault is PATH=KIND", false;
    out = Fault{};
    out.glob = given.substr(0, eq);
    std::string rest = given.substr(eq + 1);
    // A trailing @N limits the fault to the first N requests.
    if (const auto at = rest.rfind('@'); at != std::string::npos) {
        int times = 0;
        // "*.png=slow=5@2" leaves "slow=5" with times 2. When no whole number follows the last @,
        // as in "id=a@b", the @ stays part of the value.
        if (wholeNumber(rest.substr(at + 1), times)) {
            out.times = times;
            rest.erase(at);
        }
    }
    // Only the first '=' separates kind and value, so "id=a=b" has the text "a=b".
    const auto argEq = rest.find('=');
    const std::string name = rest.substr(0, argEq);
    const std::string arg = argEq == std::string::npos ? "" : rest.substr(argEq + 1);
    const Named* kind = nullptr;
    for (const Named& k : kKinds)
        if (name == k.name) kind = &k;
    if (!kind) return error = "unknown fault kind '" + name + "'", false;
    out.kind = kind->kind;
    const bool hasArg = argEq != std::string::npos;
    switch (out.kind) {
        case FaultKind::Slow:
            if (hasArg && !wholeNumber(arg, out.seconds)) return error = "slow=SECONDS", false;
            return true;
        case FaultKind::Trickle:
            if (hasArg && !wholeNumber(arg, out.millis))
                return error = "trickle=MILLISECONDS", false;
            return true;
        case FaultKind::Id:
            // The '=' is required but the text may be empty: "id=" asks for an empty answer.
            if (!hasArg) return error = "id=TEXT", false;
            return unescape(arg, out.text, error);
        case FaultKind::RedirectScheme:
            out.text = hasArg ? arg : "file";
            if (out.text != "file" && out.text != "ftp")
                return error = "redirect_scheme=ftp|file", false;
            return true;
        default:
            // Even an empty value is refused here, as in "status404=".
            if (hasArg) return error = name + " takes no value", false;
            return true;
    }
}

bool globMatch(const std::string& glob, const std::string& name) {
    // With flags 0 a * also matches slashes and a leading dot.
    return fnmatch(glob.c_str(), name.c_str(), 0) == 0;
}

const char* faultKindNames() {
    return "status404, status500, slow[=S], trickle[=MS], close_early, truncated_png, "
           "png_1px_wide, png_0_high, png_huge_header, not_png, huge_body, id=TEXT, "
           "redirect_scheme[=ftp|file], redirect_loop";
}
