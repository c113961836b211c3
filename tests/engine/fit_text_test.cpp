// Fitting a text to a width: shrunk down to the smallest scale, then cut with an
// ellipsis. Measured with the recording canvas's fixed metrics: 20 units a byte, so
// "…" (three bytes) is 60 and "é" (two) is 40.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/utf8.h"
#include "engine/gfx/fit_text.h"
#include "engine/gfx/recording_canvas.h"

namespace {

struct FitCase {
    const char* name;
    std::string text;
    double width, minScale;
    std::u32string missing;  // glyphs the font lacks
    std::string drawn;
    double scale;
    bool cut;
};

const std::string kTen = "abcdefghij";  // 200 units
const std::string kE = "\xC3\xA9";      // é
const std::string kEllipsis = "\xE2\x80\xA6";

std::string times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const FitCase kFits[] = {
    {"fits", "abc", 60, 0.5, U"", "abc", 1, false},
    {"shrinks", kTen, 150, 0.5, U"", kTen, 0.75, false},
    {"shrinks_to_the_smallest_scale_exactly", kTen, 100, 0.5, U"", kTen, 0.5, false},
    // Room for 180 units at half size: six letters and the ellipsis.
    {"cut_below_the_smallest_scale", kTen, 90, 0.5, U"", "abcdef" + kEllipsis, 0.5, true},
    {"three_dots_without_the_glyph", kTen, 90, 0.5, U"\u2026", "abcdef...", 0.5, true},
    {"cut_between_utf8_characters", times(kE, 10), 90, 0.5, U"", times(kE, 3) + kEllipsis, 0.5,
     true},
    {"only_the_long_line_is_cut", kTen + "\nabc", 90, 0.5, U"", "abcdef" + kEllipsis + "\nabc", 0.5,
     true},
    // 500 letters in 760 units: 1,520 at half size, 73 letters and the ellipsis.
    {"five_hundred_letters", std::string(500, 'a'), 760, 0.5, U"", std::string(73, 'a') + kEllipsis,
     0.5, true},
    {"ellipsis_alone_drawn_smaller", kTen, 20, 0.5, U"", kEllipsis, 20.0 / 60, true},
    {"width_under_one_counts_as_one", kTen, 0, 0.5, U"", kEllipsis, 1.0 / 60, true},
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, StaysInsideItsWidth) {
    const FitCase& c = GetParam();
    engine::RecordingCanvas canvas;
    canvas.missingGlyphs = c.missing;
    const engine::FittedText fitted = engine::fitText(canvas, c.text, c.width, c.minScale);
    EXPECT_EQ(fitted.text, c.drawn);
    EXPECT_DOUBLE_EQ(fitted.scale, c.scale);
    EXPECT_EQ(fitted.cut, c.cut);
    EXPECT_TRUE(engine::isUtf8(fitted.text));
    EXPECT_LE(canvas.measureText(fitted.text).w * fitted.scale, std::max(c.width, 1.0) + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fit, ::testing::ValuesIn(kFits),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
