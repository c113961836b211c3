// The browser build reads doubles through strtod (its standard library has no
// from_chars for them): it must take and refuse exactly what from_chars does, and give
// the same value, or a save file or a game value would read differently there.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/parse_number.h"

namespace {

// What one parser made of a text: whether it took it, and the number it gave. The value means
// something only where ok is true.
struct Reading {
    bool ok = false;
    double value = 0;
};

Reading byFromChars(const std::string& text) {
    Reading r;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, r.value);
    // from_chars is content with a leading part: for "12abc" it reports no error and stops after
    // the 12. A text counts as taken only if the reading also reached its end. A number out of
    // range, such as "1e400", fails by the error code instead.
    r.ok = error == std::errc() && ptr == end;
    return r;
}

Reading byStrtod(const std::string& text) {
    Reading r;
    r.ok = engine::parseDoubleByStrtod(text, r.value);
    return r;
}

TEST(ParseDouble, StrtodReadsWhatFromCharsReads) {
    const char* cases[] = {
        "0",
        "-0",
        "1",
        "42",
        "3.25",
        "-3.25",
        ".5",
        "5.",
        "1e3",
        "1E-3",
        "2.5e+10",
        "0.1",
        "1.7976931348623157e308",
        "4.9e-324",
        "2.2e-310",
        "1e-400",
        "-1e-400",
        "123456789012345678901234567890",
        "inf",
        "-Infinity",
        "nan",
        "NaN",
        "nan(abc)",
        // refused by both
        "",
        " 1",
        "1 ",
        "+1",
        "1e",
        "e3",
        ".",
        "-",
        "1.2.3",
        "0x10",
        "1,5",
        "1e400",
        "-1e400",
        "infx",
        "nan(",
        "12abc",
        "--1",
    };
    for (const char* text : cases) {
        const Reading expected = byFromChars(text), got = byStrtod(text);
        EXPECT_EQ(got.ok, expected.ok) << "\"" << text << "\"";
        // A difference in verdict is already reported above. With either side refusing there is no
        // pair of numbers to compare, and the loop goes on so that one run shows every text that
        // differs.
        if (!got.ok || !expected.ok) continue;
        // NaN has many bit patterns, so two right answers could fail the byte comparison below;
        // being NaN is all that is asked.
        if (std::isnan(expected.value)) {
            EXPECT_TRUE(std::isnan(got.value)) << text;
        } else {
            // Bit for bit, the sign of zero included.
            EXPECT_EQ(std::memcmp(&got.value, &expected.value, sizeof(double)), 0) << text;
        }
    }
}

TEST(ParseDouble, LeavesTheTargetAloneWhenRefused) {
    // Neither text could yield 7, so a stray write would show: "1e400" is a number too large for a
    // double, "x" no number at all.
    double value = 7;
    EXPECT_FALSE(engine::parseDoubleByStrtod("1e400", value));
    EXPECT_FALSE(engine::parseDouble("x", value));
    EXPECT_EQ(value, 7);
}

TEST(ShortestText, SnprintfWritesWhatToCharsWrites) {
    const double cases[] = {0.0,
                            -0.0,
                            1,
                            -1,
                            0.5,
                            0.1,
                            1.0 / 3,
                            2.0 / 3,
                            100,
                            1e15,
                            1e16,
                            1e21,
                            123456.789,
                            1e-5,
                            1.5e-5,
                            0.0001,
                            0.001234,
                            5e-324,
                            1.7976931348623157e308,
                            -2.5e-10,
                            1234567890123456789.0,
                            9.999999999999999e22,
                            HUGE_VAL,
                            -HUGE_VAL};
    for (const double value : cases) {
        char text[40];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        // to_chars writes no terminating zero, so the string is built from the start of the buffer
        // to the returned end.
        EXPECT_EQ(engine::shortestTextBySnprintf(value), std::string(text, end)) << value;
    }
}

}  // namespace
