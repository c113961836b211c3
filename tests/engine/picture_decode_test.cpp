// The decoder of pictures from the network: every form of PNG becomes the right 8-bit RGBA
// pixels, the pixel cap is judged from the header before anything is decoded, and broken
// files are no picture, with the reason.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/platform/net/picture_decode.h"
#include "http_test_server.h"
#include "tests/support/png_forms.h"

namespace {

using engine::DecodedPicture;
using Verdict = DecodedPicture::Verdict;

DecodedPicture decode(const std::string& file, std::uint64_t maxPixels = 1u << 20) {
    return engine::decodePicture(reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                                 maxPixels);
}

std::string pngOf(const std::string& formName) {
    for (const testing_support::PngForm& form : testing_support::pngForms())
        if (form.name == formName) return testing_support::encodePng(form, 9, 7);
    throw std::invalid_argument("no PNG form " + formName);
}

TEST(PictureDecode, EveryFormBecomesItsRgbaPixels) {
    // Odd sides: rows of packed samples end inside a byte, and every Adam7 pass has pixels.
    constexpr int w = 9, h = 7;
    for (const testing_support::PngForm& form : testing_support::pngForms()) {
        SCOPED_TRACE(form.name);
        const DecodedPicture picture = decode(testing_support::encodePng(form, w, h));
        ASSERT_EQ(picture.verdict, Verdict::Decoded) << picture.problem;
        EXPECT_EQ(picture.pixels.w, w);
        EXPECT_EQ(picture.pixels.h, h);
        EXPECT_EQ(picture.pixels.rgba, testing_support::expectedRgba(form, w, h));
    }
}

struct CapCase {
    const char* name;
    std::uint32_t statedW, statedH;  // 0 x 0: the file as made
    std::uint64_t maxPixels;
    Verdict verdict;
    const char* problem;
};

const CapCase kCapCases[] = {
    {"exactly_the_cap", 0, 0, 63, Verdict::Decoded, ""},
    {"one_pixel_over", 0, 0, 62, Verdict::TooLarge, "picture larger than 62 pixels (9 x 7)"},
    {"the_games_cap_at_4096", 4096, 4096, 1u << 20, Verdict::TooLarge,
     "picture larger than 1048576 pixels (4096 x 4096)"},
    // 65536 x 65536 is 2^32 pixels: 0 in 32-bit arithmetic.
    {"a_product_past_32_bits", 65536, 65536, 1u << 20, Verdict::TooLarge,
     "picture larger than 1048576 pixels (65536 x 65536)"},
    {"long_and_thin_within_the_cap", 1u << 20, 1, 1u << 20, Verdict::NotAPicture,
     "PNG does not decode"},
    {"zero_high", 9, 0, 1u << 20, Verdict::NotAPicture, "the PNG header gives a size of 9 x 0"},
};

TEST(PictureDecode, ThePixelCapIsJudgedFromTheHeader) {
    const std::string file = pngOf("rgb8");
    for (const CapCase& c : kCapCases) {
        SCOPED_TRACE(c.name);
        const std::string stated =
            c.statedW || c.statedH ? http_test::withStatedSize(file, c.statedW, c.statedH) : file;
        const DecodedPicture picture = decode(stated, c.maxPixels);
        EXPECT_EQ(picture.verdict, c.verdict);
        EXPECT_EQ(picture.problem.rfind(c.problem, 0), 0u) << picture.problem;
        EXPECT_EQ(picture.pixels.rgba.empty(), c.verdict != Verdict::Decoded);
    }
}

TEST(PictureDecode, BrokenFilesAreNoPictureWithTheReason) {
    const std::string good = pngOf("rgba8");
    // After the header, a text chunk that says it holds 2,000,000,000 bytes.
    std::string hugeChunk = good.substr(0, 33);
    hugeChunk += std::string("\x77\x35\x94\x00tEXtComment", 15) + std::string(64, 'x');
    std::string badCrc = good;
    badCrc[good.size() - 20] ^= 0x40;  // inside the last IDAT or its CRC
    const struct {
        const char* name;
        std::string file;
        const char* problem;
    } cases[] = {
        {"empty", "", "not a PNG"},
        {"text", "<html>no picture</html>", "not a PNG"},
        {"signature_only", good.substr(0, 8), "not a PNG"},
        {"header_only", good.substr(0, 33), "PNG does not decode"},
        {"cut_in_the_pixels", good.substr(0, good.size() / 2), "PNG does not decode"},
        // The game's builds check every chunk's CRC (only fuzzing builds do not).
        {"a_damaged_chunk", badCrc, "PNG does not decode"},
        // Skipped, not read: nothing is set aside for what it claims (the fuzz corpus holds
        // it too, where such an allocation breaks the memory limit).
        {"a_chunk_longer_than_the_file", hugeChunk, "PNG does not decode: the data ends early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPicture picture = decode(c.file);
        EXPECT_EQ(picture.verdict, Verdict::NotAPicture);
        EXPECT_EQ(picture.problem.rfind(c.problem, 0), 0u) << picture.problem;
        EXPECT_TRUE(picture.pixels.rgba.empty());
    }
}

}  // namespace
