// The address policy: what a device hands to the system for each kind of address.
#include <gtest/gtest.h>

#include "engine/platform/url_policy.h"

namespace {

// Checks which addresses are handed to the system and in what form. A table of cases runs through
// desktopAddress(), which gives either an address to open or a reason for refusing, and a separate
// test covers turning a file path into a file address.
struct AddressCase {
    const char* name;
    std::string asked;
    std::string handed;  // empty: refused
};

class AddressPolicy : public ::testing::TestWithParam<AddressCase> {};

// An address and a refusal exclude each other: an accepted case must leave the refusal empty, and
// a refused one must give an empty address together with a reason.
TEST_P(AddressPolicy, HandsOverWebAndStoreAddressesOnly) {
    const engine::HandOver out = engine::desktopAddress(GetParam().asked);
    EXPECT_EQ(out.address, GetParam().handed);
    EXPECT_EQ(out.refusal.empty(), !GetParam().handed.empty()) << out.refusal;
}

// What follows the first `=` of a market query is one value, so `a&referrer=x` becomes
// `a%26referrer%3Dx` and cannot start a second key, while an existing `%20` is not escaped again.
// The nul case passes its length, 22, because a plain literal would end at the zero byte after 20
// characters. The last argument names each test after its case, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressPolicy,
    ::testing::Values(
        AddressCase{"market_details", "market://details?id=com.petals.loveoracle",
                    "https://play.google.com/store/apps/details?id=com.petals.loveoracle"},
        AddressCase{"market_search_with_a_blank", "market://search?q=pub:Petals Games",
                    "https://play.google.com/store/search?q=pub:Petals%20Games"},
        AddressCase{"market_search_already_escaped", "market://search?q=pub:Petals%20Games",
                    "https://play.google.com/store/search?q=pub:Petals%20Games"},
        AddressCase{"market_query_that_would_add_a_key", "market://details?id=a&referrer=x",
                    "https://play.google.com/store/apps/details?id=a%26referrer%3Dx"},
        AddressCase{"market_of_an_unknown_kind", "market://launch?id=x", ""},
        AddressCase{"http", "http://example.org/page", "http://example.org/page"},
        AddressCase{"https", "https://www.facebook.com/petalsgames",
                    "https://www.facebook.com/petalsgames"},
        AddressCase{"https_with_a_blank", "https://example.org/a b", ""},
        AddressCase{"file", "file:///etc/passwd", ""},
        AddressCase{"javascript", "javascript:alert(1)", ""}, AddressCase{"empty", "", ""},
        AddressCase{"newline", "https://example.org/\nx", ""},
        AddressCase{"nul", std::string("https://example.org/\0x", 22), ""},
        AddressCase{"delete_character", "market://details?id=a\x7f", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// An unescaped `#` or `?` would end the path and begin a fragment or a query, hence `%23` and
// `%3F`.
TEST(FileAddress, EscapesEverythingButUnreservedBytesAndSlashes) {
    EXPECT_EQ(engine::fileAddress("/home/ann/.local/share/petals/petals/share.png"),
              "file:///home/ann/.local/share/petals/petals/share.png");
    EXPECT_EQ(engine::fileAddress("/tmp/my data/#1?.png"), "file:///tmp/my%20data/%231%3F.png");
}

}  // namespace
