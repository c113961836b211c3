// Fuzz target: the check of a promoted app's identifier, fed arbitrary bytes as the
// server's answer, in both stores' forms. What it accepts must be safe to put at the end
// of a store address and nothing but the answer less its blanks: as a package name only
// letters, digits, '_' and '.', parts that begin with a letter, at least two parts, at
// most kPromoIdMaxLength characters; as an App Store identifier "id" and 1 to
// kAppStoreIdMaxDigits digits, the first not 0. What it refuses must say why. The log
// form of any answer is one printable line.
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
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void checkPackageName(const std::string& id) {
    check(id.size() <= kPromoIdMaxLength);
    std::size_t parts = 1;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        check(letter || isDigit(c) || c == '_' || c == '.');
        if (c == '.') ++parts;
        if (i == 0 || id[i - 1] == '.') check(letter);
    }
    check(parts >= 2 && id.back() != '.');
}

void checkAppStoreId(const std::string& id) {
    check(id.size() >= 3 && id.size() <= 2 + kAppStoreIdMaxDigits);
    check(id[0] == 'i' && id[1] == 'd' && id[2] != '0');
    for (std::size_t i = 2; i < id.size(); ++i) check(isDigit(id[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    for (const PromoIdForm form : {PromoIdForm::PackageName, PromoIdForm::AppStore}) {
        const PromoId checked = check_promo_id(answer, form);
        check(checked.id.empty() != checked.problem.empty());
        if (checked.id.empty()) continue;
        const std::string& id = checked.id;
        if (form == PromoIdForm::PackageName)
            checkPackageName(id);
        else
            checkAppStoreId(id);
        // Only blanks were taken away around it.
        const std::size_t at = answer.find(id);
        check(at != std::string_view::npos);
        for (std::size_t i = 0; i < at; ++i) check(isSpace(answer[i]));
        for (std::size_t i = at + id.size(); i < answer.size(); ++i) check(isSpace(answer[i]));
    }
    const std::string shown = printable_answer(answer);
    for (const char c : shown) check(c >= 0x20 && c < 0x7f);
    return 0;
}
