// Fuzz target: the check of a promoted app's identifier, fed arbitrary bytes as the
// server's answer. What it accepts must be safe to put at the end of a store address:
// only letters, digits, '_' and '.', parts that begin with a letter, at least two parts,
// at most kPromoIdMaxLength characters, and nothing but the answer less its blanks. What
// it refuses must say why. The log form of any answer is one printable line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/promo_id.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const PromoId checked = check_promo_id(answer);
    check(checked.id.empty() != checked.problem.empty());
    if (!checked.id.empty()) {
        const std::string& id = checked.id;
        check(id.size() <= kPromoIdMaxLength);
        check(answer.find(id) != std::string_view::npos);
        std::size_t parts = 1;
        for (std::size_t i = 0; i < id.size(); ++i) {
            const char c = id[i];
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            check(letter || digit || c == '_' || c == '.');
            if (c == '.') ++parts;
            if (i == 0 || id[i - 1] == '.') check(letter);
        }
        check(parts >= 2 && id.back() != '.');
        // Only blanks were taken away around it.
        const std::size_t at = answer.find(id);
        for (std::size_t i = 0; i < at; ++i) check(isSpace(answer[i]));
        for (std::size_t i = at + id.size(); i < answer.size(); ++i) check(isSpace(answer[i]));
    }
    const std::string shown = printable_answer(answer);
    for (const char c : shown) check(c >= 0x20 && c < 0x7f);
    return 0;
}
