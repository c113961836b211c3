// Base64: the RFC 4648 test vectors, every byte, and what a strict decoder refuses.
#include <gtest/gtest.h>

#include "engine/core/base64.h"

namespace {

// Encoding is compared with known texts, and decoding is checked through its optional result,
// where an empty string is a valid answer and nullopt a refusal.
TEST(Base64, TheRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(engine::base64Encode(plain), encoded);
        EXPECT_EQ(engine::base64Decode(encoded), std::optional<std::string>(plain)) << encoded;
    }
}

TEST(Base64, EveryByteGoesAndComesBack) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // Lengths 256, 255, 254 and 253 leave 1, 0, 2 and 1 bytes over after groups of three, so
    // endings with two, no and one '=' are met.
    for (std::size_t cut = 0; cut < 4; ++cut) {
        const std::string part = bytes.substr(cut);
        const std::string text = engine::base64Encode(part);
        EXPECT_EQ(text.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        EXPECT_EQ(engine::base64Decode(text), part);
    }
}

TEST(Base64, RefusesWhatIsNotCanonicalBase64) {
    // "Zh==" and "Zm9=" have set bits after the last whole byte, which "Zg==" and "Zm8=" leave at
    // zero; taking them would give one value two spellings.
    for (const char* bad : {"Zg=", "Zm9", "Zm9v!A==", "Zm9v YmFy", "Z===", "====", "=Zg=", "Zm=v",
                            "Zg==Zg==", "Zh==", "Zm9=", "Zm-v", "Zm_v", "Zm9v\n"})
        EXPECT_EQ(engine::base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
