// The check of a promoted app's store identifier as the promotion server sent it. The
// answer is outside input that goes into a store address, so only the identifier form of
// the system's own store passes:
// - a package name (Google Play, and every system but iOS): dot-separated parts of ASCII
//   letters, digits and underscores, each part beginning with a letter, at least two
//   parts, at most kPromoIdMaxLength characters;
// - an App Store identifier (iOS): "id" and the app's number, as the store's addresses
//   carry it (apps.apple.com/app/id284882215): 1 to kAppStoreIdMaxDigits ASCII digits,
//   the first not 0.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kPromoIdMaxLength = 150;
inline constexpr std::size_t kAppStoreIdMaxDigits = 15;

enum class PromoIdForm { PackageName, AppStore };

struct PromoId {
    std::string id;       // the accepted identifier; empty when refused
    std::string problem;  // why it was refused; empty when accepted
};

// Checks `answer` without the blanks, tabs and line breaks around it.
PromoId check_promo_id(std::string_view answer, PromoIdForm form);

// `text` made safe for one log line: printable ASCII as it is, every other byte as \xHH
// (\n, \r and \t by name), cut after `limit` bytes with "..." added.
std::string printable_answer(std::string_view text, std::size_t limit = 60);
