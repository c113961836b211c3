// Baked images: the build's rasterized art decodes to exactly the pixels it was made
// from, a damaged file is refused without reading past its end, and a sprite whose baked
// image is damaged is drawn from its SVG instead, with a log line.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/baked_image.h"
#include "engine/gfx/sprite.h"
#include "sdl_test_support.h"

namespace {

using engine::BakedImage;

// One test image, given as a function of x and y so that any size can be described in a line. The
// name becomes part of the test's name.
struct Picture {
    const char* name;
    int w, h;
    std::function<std::uint32_t(int, int)> rgba;  // 0xRRGGBBAA
};

// Lays the picture out as packed rows, four bytes a pixel in the order R, G, B, A: 0x12345678
// becomes 12 34 56 78. Shifting, rather than copying the integer, keeps that order on any machine.
std::vector<std::uint8_t> pixels(const Picture& p) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const std::uint32_t v = p.rgba(x, y);
            out.insert(out.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16),
                                   std::uint8_t(v >> 8), std::uint8_t(v)});
        }
    return out;
}

// Scrambled but repeatable values, so a failure comes back on the next run. The arithmetic is
// unsigned and may wrap.
std::uint32_t noise(int x, int y) {
    std::uint32_t v = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
    v ^= v >> 13;
    return v * 2246822519u;
}

// Each picture stresses another pattern of neighbouring pixels. In runs_across_rows, for instance,
// five full rows of 50 and the first 7 pixels of the sixth make one run of 257, which has to carry
// on over the row ends. Damaged uses the noise picture by its index, 7, so new entries belong at
// the end.
const Picture kPictures[] = {
    {"one_pixel", 1, 1, [](int, int) { return 0x12345678u; }},
    {"first_pixel_as_the_start", 3, 1, [](int, int) { return 0x000000FFu; }},
    {"long_runs", 300, 7, [](int x, int) { return x < 200 ? 0u : 0xFFFFFFFFu; }},
    {"vertical_gradient", 64, 256, [](int, int y) { return std::uint32_t(y) << 24 | 0x8040FFu; }},
    {"small_steps", 200, 3,
     [](int x, int) { return std::uint32_t(x % 4) << 24 | std::uint32_t(x % 3) << 16 | 0xFFu; }},
    {"middling_steps_that_wrap", 256, 2,
     [](int x, int) {
         // Each channel moves by a fixed step and wraps at 256: red goes up by 29, so x = 8 gives
         // 232 and x = 9 gives 261 - 256 = 5.
         return std::uint32_t((x * 29) & 255) << 24 | std::uint32_t((x * 23) & 255) << 16 |
                std::uint32_t((x * 27) & 255) << 8 | 0xFFu;
     }},
    {"alpha_changes", 50, 50,
     [](int x, int y) { return 0xE91E6300u | std::uint32_t((x * y) & 255); }},
    {"noise", 97, 41, noise},
    {"few_colours_again_and_again", 120, 30,
     [](int x, int y) { return 0x10203040u * std::uint32_t((x + y) % 5 + 1); }},
    {"runs_across_rows", 50, 9, [](int x, int y) { return y < 5 || x < 7 ? 0x336699FFu : 0u; }},
};

// The pixels decoded a few rows at a time by BakedRows; false with the reason.
bool decodeInRows(const std::vector<std::uint8_t>& file, int rowsAtATime, BakedImage& out,
                  std::string& error) {
    // The decoder keeps its place between calls: start reads the size, then each next continues
    // where the last one stopped. The file's bytes must therefore outlive the loop.
    engine::BakedRows rows;
    if (!rows.start(file.data(), file.size(), error)) return false;
    out.w = rows.width(), out.h = rows.height();
    out.rgba.assign(std::size_t(out.w) * std::size_t(out.h) * 4, 0);
    // The last call asks only for the rows that are left: 41 rows taken 4 at a time are ten calls
    // of 4 and one of 1.
    for (int top = 0; top < out.h; top += rowsAtATime)
        if (!rows.next(out.rgba.data() + std::size_t(top) * std::size_t(out.w) * 4,
                       std::min(rowsAtATime, out.h - top), out.w * 4, error))
            return false;
    return true;
}

class RoundTrip : public ::testing::TestWithParam<Picture> {};

// Encodes a picture and checks the three ways of reading it back: decodeBaked in one go,
// checkBaked for the verdict alone, and BakedRows in pieces.
TEST_P(RoundTrip, GivesBackEveryPixel) {
    const Picture& p = GetParam();
    const std::vector<std::uint8_t> in = pixels(p);
    const std::vector<std::uint8_t> file = engine::encodeBaked(in.data(), p.w, p.h, p.w * 4);
    BakedImage out;
    std::string error;
    ASSERT_TRUE(engine::decodeBaked(file.data(), file.size(), out, error)) << error;
    EXPECT_EQ(out.w, p.w);
    EXPECT_EQ(out.h, p.h);
    EXPECT_TRUE(out.rgba == in);
    EXPECT_TRUE(engine::checkBaked(file.data(), file.size(), error)) << error;
    // A few rows at a time, runs going on from one call to the next.
    for (const int rowsAtATime : {1, 2, 5}) {
        BakedImage inRows;
        ASSERT_TRUE(decodeInRows(file, rowsAtATime, inRows, error)) << rowsAtATime << ": " << error;
        EXPECT_TRUE(inRows.rgba == in) << rowsAtATime;
    }
}

// Draws the texture into a plain surface and compares what arrives there with the source pixels,
// then checks that damaged codes give no texture at all.
TEST(BakedImage, ATextureIsLoadedStraightFromTheCodesBandByBand) {
    // Taller than two bands and not a multiple of one, with runs across rows and bands.
    const Picture p{"tall", 33, engine::kBakedBandRows * 2 + 9,
                    [](int x, int y) { return y % 40 < 30 ? 0x20A040FFu : noise(x, y) | 0xFFu; }};
    const std::vector<std::uint8_t> in = pixels(p);
    const std::vector<std::uint8_t> file = engine::encodeBaked(in.data(), p.w, p.h, p.w * 4);
    // A software renderer draws into this surface's memory, so the result can be read back without
    // a window.
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
    ASSERT_TRUE(canvas && renderer);
    std::string error;
    engine::SharedTexture texture = engine::textureFromBaked(file, renderer, error);
    ASSERT_TRUE(texture) << error;
    // Without blending the copy replaces the target's pixels, so the comparison does not depend on
    // what the canvas held before.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture.get(), nullptr, nullptr);
    // SDL may queue drawing; presenting carries it out before the pixels are read below.
    SDL_RenderPresent(renderer);
    std::vector<std::uint8_t> shown;
    for (int y = 0; y < p.h; ++y) {
        // The surface may pad its rows, so each is found by pitch and only its w * 4 bytes are
        // kept.
        const auto* row = static_cast<const std::uint8_t*>(canvas->pixels) + y * canvas->pitch;
        shown.insert(shown.end(), row, row + p.w * 4);
    }
    EXPECT_TRUE(shown == in);

    // Damaged codes: no texture, and decodeBaked's reason.
    std::vector<std::uint8_t> cut = file;
    // The length field is rewritten to match the shorter file, so the damage can only be noticed
    // in the codes themselves.
    cut.resize(cut.size() - 5);
    const std::uint32_t codes = std::uint32_t(cut.size() - 16);
    for (int i = 0; i < 4; ++i) cut[12 + std::size_t(i)] = std::uint8_t(codes >> (8 * i));
    BakedImage out;
    std::string decodeError;
    EXPECT_FALSE(engine::decodeBaked(cut.data(), cut.size(), out, decodeError));
    EXPECT_FALSE(engine::textureFromBaked(cut, renderer, error));
    EXPECT_EQ(error, decodeError);
    // Destroying a renderer frees its textures too, so the texture has to be released first.
    texture.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique
// within its suite.
INSTANTIATE_TEST_SUITE_P(Pictures, RoundTrip, ::testing::ValuesIn(kPictures),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(BakedImage, RowsArePackedWhateverThePitch) {
    // Two 3-pixel rows stored 16 bytes apart.
    std::vector<std::uint8_t> padded(32, 0xEE);
    // Each row has 12 bytes of pixels followed by 4 of 0xEE. Packed, the second row starts at byte
    // 12, so out.rgba[12] must be 0; padding that slipped through would show there as 0xEE.
    for (int i = 0; i < 12; ++i)
        padded[std::size_t(i)] = padded[16 + std::size_t(i)] = std::uint8_t(i);
    const std::vector<std::uint8_t> file = engine::encodeBaked(padded.data(), 3, 2, 16);
    BakedImage out;
    std::string error;
    ASSERT_TRUE(engine::decodeBaked(file.data(), file.size(), out, error)) << error;
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(out.rgba[std::size_t(i)], i);
        EXPECT_EQ(out.rgba[12 + std::size_t(i)], i);
    }
}

// One way of spoiling a good file, applied in place to its bytes.
struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
};

// The edits rely on the 16-byte header: magic in bytes 0 to 3, width in 4 to 7, height in 8 to 11
// and the length of the codes in 12 to 15, low byte first, with the codes after it. Setting byte
// 10 to 0x7F, for example, turns a height of 41 into 127 * 65536 + 41 = 8323113.
const Damage kDamage[] = {
    {"empty", [](auto& f) { f.clear(); }},
    {"header_only_half", [](auto& f) { f.resize(9); }},
    {"wrong_magic", [](auto& f) { f[0] = 'Q'; }},
    {"zero_width", [](auto& f) { f[4] = f[5] = f[6] = f[7] = 0; }},
    {"huge_height", [](auto& f) { f[10] = 0x7F; }},
    {"cut_short", [](auto& f) { f.resize(f.size() - 5); }},
    {"bytes_beyond_the_end", [](auto& f) { f.push_back(0); }},
    {"lengths_agree_but_codes_end_early",
     [](auto& f) {
         // Unlike cut_short, this also corrects the length field, so a comparison of sizes finds
         // nothing and the decoder has to notice the end of the codes itself.
         f.resize(f.size() - 5);
         const std::uint32_t codes = std::uint32_t(f.size() - 16);
         for (int i = 0; i < 4; ++i) f[12 + std::size_t(i)] = std::uint8_t(codes >> (8 * i));
     }},
    {"more_pixels_than_the_image",
     [](auto& f) {
         f[4] = 2, f[5] = f[6] = f[7] = 0;  // claims 2 x height: the codes run out
     }},
    {"a_run_past_the_end",
     [](auto& f) {
         // The header and the one-byte length agree with the 17-byte file, which leaves the run as
         // the only thing to refuse.
         f[4] = 1, f[5] = f[6] = f[7] = 0;
         f[8] = 1, f[9] = f[10] = f[11] = 0;  // 1 x 1, first code a long run
         f.resize(17);
         f[16] = 0xC0 | 10;
         f[12] = 1, f[13] = f[14] = f[15] = 0;
     }},
    {"a_literal_cut_in_half",
     [](auto& f) {
         // Again the sizes agree (16 + 3 = 19 bytes), so the refusal must come from the code 0xFF
         // having just two bytes after it.
         f[4] = 1, f[5] = f[6] = f[7] = 0;
         f[8] = 1, f[9] = f[10] = f[11] = 0;
         f.resize(19);
         f[16] = 0xFF, f[17] = 1, f[18] = 2;
         f[12] = 3, f[13] = f[14] = f[15] = 0;
     }},
};

class Damaged : public ::testing::TestWithParam<Damage> {};

// The install check's walk over the codes refuses it too, for the same reason.
TEST_P(Damaged, IsRefusedWithAReason) {
    // Picture 7 is the 97 x 41 noise, and the sizes in the next line must match it.
    const std::vector<std::uint8_t> in = pixels(kPictures[7]);
    std::vector<std::uint8_t> file = engine::encodeBaked(in.data(), 97, 41, 97 * 4);
    GetParam().apply(file);
    BakedImage out;
    std::string error, checkError;
    // All three readers must refuse the file with one and the same reason, so a message means the
    // same wherever it was raised.
    EXPECT_FALSE(engine::decodeBaked(file.data(), file.size(), out, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(engine::checkBaked(file.data(), file.size(), checkError));
    EXPECT_EQ(checkError, error);
    std::string rowsError;
    EXPECT_FALSE(decodeInRows(file, 4, out, rowsError));
    EXPECT_EQ(rowsError, error) << "a few rows at a time";
}

INSTANTIATE_TEST_SUITE_P(Files, Damaged, ::testing::ValuesIn(kDamage),
                         [](const auto& p) { return std::string(p.param.name); });

// A sprite folder of its own: one sprite, drawn as an SVG, and whatever baked image.
class BakedSprites : public ::testing::Test {
protected:
    // Builds the smallest asset folder that loadAll can read. The SVG is red in its left half and
    // empty in its right, so solidAt at x = 1 and x = 6 tells which source was used. Each stream
    // is a temporary that closes at the end of its statement, so the files are complete before a
    // test loads them.
    void SetUp() override {
        dir_ = sdl_test::tempDir("baked");
        std::filesystem::create_directories(dir_ / "sprites" / "s_box");
        std::ofstream(dir_ / "sprites" / "manifest.txt") << "s_box 4 2\n";
        std::ofstream(dir_ / "sprites" / "s_box" / "0.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">)"
            << R"(<rect x="0" y="0" width="4" height="4" fill="#ff0000"/></svg>)";
        // Some tests provoke complaints on purpose; they stay off the console and are read with
        // take() instead.
        log_.toStderr(false);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Must come before load(), which looks at the folder once. Binary mode keeps the bytes from
    // being changed as line ends on Windows.
    void writeBaked(const std::vector<std::uint8_t>& data) {
        std::ofstream out(dir_ / "sprites" / "s_box" / "0.pxl", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    const engine::Sprite* load() {
        bank_.loadAll(dir_.string(), log_);
        return bank_.find("s_box");
    }
    std::filesystem::path dir_;
    engine::Log log_;
    engine::SpriteBank bank_;
};

TEST_F(BakedSprites, AreReadInsteadOfTheSvg) {
    // A baked image that differs from the SVG on purpose: the right half solid instead.
    std::vector<std::uint8_t> px(8 * 4 * 4, 0);
    // Only alpha is set, since solidity is what the test asks about: pixel (4, 0) has its alpha at
    // byte 4 * 4 + 3 = 19.
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) px[std::size_t(y * 8 + x) * 4 + 3] = 255;
    writeBaked(engine::encodeBaked(px.data(), 8, 4, 32));
    const engine::Sprite* s = load();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->solidAt(0, 6, 1));
    EXPECT_FALSE(s->solidAt(0, 1, 1));
    EXPECT_TRUE(log_.take().empty());
}

TEST_F(BakedSprites, ADamagedOneIsLoggedAndTheSvgDrawnInstead) {
    // The magic and width are as they should be, but the file stops after 8 bytes, halfway through
    // the header.
    writeBaked({'P', 'X', 'L', '1', 8, 0, 0, 0});
    const engine::Sprite* s = load();
    ASSERT_NE(s, nullptr);
    // The opposite answers to the test above: solid on the left means the SVG was drawn.
    EXPECT_TRUE(s->solidAt(0, 1, 1));
    EXPECT_FALSE(s->solidAt(0, 6, 1));
    const std::vector<std::string> lines = log_.take();
    // Exactly one line, naming both the damaged file and what was used in its place.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("0.pxl"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0.svg instead"), std::string::npos) << lines[0];
}

// What the install check makes of one frame: a whole baked picture vouches for it
// whatever its SVG; without one the SVG must parse, draw and show something.
struct FrameCase {
    const char* name;
    const char* svg;  // the SVG's content
    int baked;        // 0: none, 1: a good one, 2: one cut short
    bool drawable;
    const char* why;  // a part of the reason
};

const char* const kGoodSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">)"
                             R"(<rect x="0" y="0" width="4" height="4" fill="#ff0000"/></svg>)";

// The cases pair each state of the SVG with a baked picture that is missing, good or cut short.
// When both sources fail, the reason has to mention both.
const FrameCase kFrames[] = {
    {"svg_alone", kGoodSvg, 0, true, ""},
    {"good_baked_picture_with_a_broken_svg", "not an svg", 1, true, ""},
    {"damaged_baked_picture_with_a_good_svg", kGoodSvg, 2, true, ""},
    {"svg_cut_short",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect x="0" )", 0, false,
     "it has no baked picture, and the SVG does not parse (line 1: "},
    {"svg_of_garbage", "not an svg", 0, false, "the SVG does not parse (line 1: syntax error)"},
    {"xml_that_is_no_svg", "<html/>", 0, false, "SDL_image cannot draw the SVG"},
    {"svg_that_draws_nothing", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"/>)",
     0, false, "the SVG draws nothing"},
    {"both_broken", "not an svg", 2, false,
     "its baked picture is damaged (the baked image is cut short or has bytes beyond its end), "
     "and the SVG does not parse"},
};

class FrameCheck : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameCheck, SaysWhetherTheFrameCanBeDrawn) {
    const FrameCase& c = GetParam();
    const std::filesystem::path dir = sdl_test::tempDir("frame_check");
    std::ofstream(dir / "0.svg") << c.svg;
    if (c.baked) {
        std::vector<std::uint8_t> px(8 * 4 * 4, 255);
        std::vector<std::uint8_t> file = engine::encodeBaked(px.data(), 8, 4, 32);
        // One byte less is enough to make the file shorter than its header says.
        if (c.baked == 2) file.resize(file.size() - 1);
        // This stream closes at the end of the block, so the file is fully written before
        // checkFrame opens it.
        std::ofstream out(dir / "0.pxl", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    std::string why;
    EXPECT_EQ(engine::checkFrame((dir / "0.svg").string(), why), c.drawable);
    if (c.drawable) {
        // A drawable frame leaves no reason behind, even when its baked picture was damaged and
        // the SVG had to stand in.
        EXPECT_EQ(why, "");
    } else {
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameCheck, ::testing::ValuesIn(kFrames),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
