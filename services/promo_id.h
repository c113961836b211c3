// The check of a promoted app's store identifier as the promotion server sent it. The
// answer is outside input that goes into a store address, so only a well-formed package
// name passes: dot-separated parts of ASCII letters, digits and underscores, each part
// beginning with a letter, at least two parts, at most kPromoIdMaxLength characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kPromoIdMaxLength = 150;

struct PromoId {
    std::string id;       // the accepted identifier; empty when refused
    std::string problem;  // why it was refused; empty when accepted
};

// Checks `answer` without the blanks, tabs and line breaks around it.
PromoId check_promo_id(std::string_view answer);

// `text` made safe for one log line: printable ASCII as it is, every other byte as \xHH
// (\n, \r and \t by name), cut after `limit` bytes with "..." added.
std::string printable_answer(std::string_view text, std::size_t limit = 60);
