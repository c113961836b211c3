// The random generator and the diagnostic log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tests/support/case_names.h"

namespace {

// whole(n): every value from 0 to n comes up, nothing else does.
class Whole : public ::testing::TestWithParam<long long> {};

// Four hundred draws per possible value make a missing value practically impossible: for 719 that
// is 288000 draws. As each draw is checked against both bounds, n + 1 distinct values mean that
// the whole range came up.
TEST_P(Whole, GivesBothEndsAndOnlyTheRangeBetween) {
    const long long n = GetParam();
    engine::Random random(99);
    std::set<long long> seen;
    for (long long i = 0; i < 400 * (n + 1); ++i) {
        const long long v = random.whole(n);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, n);
        seen.insert(v);
    }
    EXPECT_EQ(static_cast<long long>(seen.size()), n + 1);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Whole, ::testing::Values(0, 1, 2, 7, 10, 36, 719),
                         [](const auto& p) { return "up_to_" + std::to_string(p.param); });

// A negative bound is answered with 0 rather than with a value from below zero.
TEST(RandomTest, WholeOfANegativeRangeIsZero) {
    engine::Random random(5);
    for (const long long n : {-1LL, -10LL}) EXPECT_EQ(random.whole(n), 0);
}

struct RealCase {
    // The range's start, which may be drawn, and its end, which may not.
    double a, b;
};

class Real : public ::testing::TestWithParam<RealCase> {};

TEST_P(Real, StaysInTheHalfOpenRangeAndCoversIt) {
    const auto [a, b] = GetParam();
    engine::Random random(7);
    // Each extreme starts at the opposite end, so the first draw replaces both.
    double low = b, high = a;
    for (int i = 0; i < 20000; ++i) {
        const double v = random.real(a, b);
        ASSERT_GE(v, a);
        ASSERT_LT(v, b);
        low = std::min(low, v), high = std::max(high, v);
    }
    // The tolerance is a hundredth of the range's width, so it suits a width of 1e-9 as well as
    // 180. For -5 to 5, the lowest draw must be under -4.9 and the highest above 4.9; about 200 of
    // the 20000 draws should land in each of those strips.
    EXPECT_LT(low - a, (b - a) * 0.01);
    EXPECT_LT(b - high, (b - a) * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Real,
                         ::testing::Values(RealCase{0, 1}, RealCase{-5, 5}, RealCase{2.5, 2.6},
                                           RealCase{-360, -180}, RealCase{0, 1e-9}),
                         [](const auto& p) {
                             return testing_support::numberName(p.param.a) + "_to_" +
                                    testing_support::numberName(p.param.b);
                         });

TEST(RandomTest, AnEmptyOrReversedRealRangeGivesItsStart) {
    engine::Random random(3);
    // Neither range holds a value that is at least its start and below its end, so the start
    // itself is returned.
    EXPECT_EQ(random.real(4, 4), 4);
    EXPECT_EQ(random.real(5, 1), 5);
}

TEST(RandomTest, ChooseGivesEachListedValueAboutEquallyOften) {
    engine::Random random(11);
    std::map<int, int> counts;
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) ++counts[random.choose({3, 17, 42, -1})];
    // Exactly four keys means that nothing outside the list was returned and nothing in it was
    // left out.
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [value, n] : counts) {
        // 40000 draws over four values make 10000 each, so a count must lie between 9000 and
        // 11000.
        EXPECT_GT(n, draws / 4 * 0.9) << value;
        EXPECT_LT(n, draws / 4 * 1.1) << value;
    }
    EXPECT_EQ(random.choose({8}), 8);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    engine::Random a(2024), b(2024), c(2025);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const long long wa = a.whole(1000), wb = b.whole(1000), wc = c.whole(1000);
        EXPECT_EQ(wa, wb);
        EXPECT_EQ(a.real(0, 1), b.real(0, 1));
        // The result is not needed, but the draw is: it keeps c in step with a and b, so a
        // difference in the whole numbers comes from the seed and not from a shifted sequence.
        c.real(0, 1);
        // Two seeds may well agree on single draws, so one difference anywhere in the 200 is
        // enough.
        differs = differs || wa != wc;
    }
    EXPECT_TRUE(differs);

    // Reseeding starts the sequence over.
    engine::Random d(77);
    std::array<long long, 20> first{};
    for (auto& v : first) v = d.whole(1 << 20);
    d.reseed(77);
    // With more than a million possible values per draw, twenty matches in a row cannot be put
    // down to chance.
    for (const long long v : first) EXPECT_EQ(d.whole(1 << 20), v);
}

TEST(RandomTest, WholeAndRealAreRoughlyUniform) {
    engine::Random random(31337);
    const int draws = 120000;
    std::array<int, 6> faces{};
    std::array<int, 10> buckets{};
    double sum = 0;
    for (int i = 0; i < draws; ++i) {
        // whole(5) includes both ends, giving the six values 0 to 5 that index the array.
        ++faces[static_cast<std::size_t>(random.whole(5))];
        const double v = random.real(0, 1);
        sum += v;
        // real(0, 1) stays below 1, so the index is at most 9: 0.37 goes to bucket 3. A draw of
        // exactly 1 would fall outside the array.
        ++buckets[static_cast<std::size_t>(v * 10)];
    }
    for (const int n : faces) {
        // 20000 draws are expected per face, so 19000 to 21000 pass; the ten buckets below expect
        // 12000 each and pass between 11400 and 12600.
        EXPECT_GT(n, draws / 6 * 0.95);
        EXPECT_LT(n, draws / 6 * 1.05);
    }
    for (const int n : buckets) {
        EXPECT_GT(n, draws / 10 * 0.95);
        EXPECT_LT(n, draws / 10 * 1.05);
    }
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

// numberText: whole numbers bare, others with two decimals.
struct NumberCase {
    double value;
    const char* text;
};

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, WritesTheEnginesUsualForm) {
    EXPECT_EQ(engine::numberText(GetParam().value), GetParam().text);
}

// The edge cases: negative zero loses its sign, a million is written without an exponent, and
// 2.999 rounds to "3.00", keeping its decimals because the value itself is not whole.
INSTANTIATE_TEST_SUITE_P(Values, NumberText,
                         ::testing::Values(NumberCase{540, "540"}, NumberCase{1.6, "1.60"},
                                           NumberCase{0, "0"}, NumberCase{-0.0, "0"},
                                           NumberCase{-3, "-3"}, NumberCase{-1.6, "-1.60"},
                                           NumberCase{0.5, "0.50"}, NumberCase{-0.25, "-0.25"},
                                           NumberCase{123.456, "123.46"},
                                           NumberCase{1e6, "1000000"}, NumberCase{2.999, "3.00"},
                                           NumberCase{1280, "1280"}),
                         [](const auto& p) { return testing_support::numberName(p.param.value); });

TEST(LogTest, TakeGivesTheLinesSinceTheLastTakeInOrder) {
    engine::Log log;
    log.toStderr(false);
    EXPECT_TRUE(log.take().empty());
    log.line("one");
    // An empty line is still a line and must not be dropped.
    log.line("");
    log.line("three");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_TRUE(log.take().empty());
    log.line("four");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"four"}));
}

TEST(LogTest, LinesNotKeptStillReachTheSinkButNotTake) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "unkept.log";
    engine::Log log;
    log.toStderr(false);
    ASSERT_TRUE(log.openFile(path.string()));
    log.line("kept");
    // "kept" has not been taken yet, so this call is what discards it.
    log.keepLines(false);
    EXPECT_TRUE(log.take().empty()) << "what was kept goes when keeping stops";
    log.line("written");
    log.warn("warned");
    EXPECT_TRUE(log.take().empty());
    log.keepLines(true);
    log.line("again");
    EXPECT_EQ(log.take(), std::vector<std::string>{"again"});
    // The log is still open here, so each line must already have been written out to the file
    // rather than wait in a buffer.
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "kept\nwritten\nwarned\nagain\n");
}

TEST(LogTest, AFileGetsEveryLineAndAnUnopenablePathIsRefused) {
    const auto path = std::filesystem::temp_directory_path() / "petals_core_log_test.txt";
    {
        // The block ends the log's life, and so closes its file, before the file is read back.
        engine::Log log;
        log.toStderr(false);
        std::string why;
        EXPECT_FALSE(log.openFile("/nonexistent-dir/x/log.txt", &why));
        EXPECT_EQ(why, "No such file or directory") << "the system's reason, for the terminal";
        // A directory exists but cannot be opened for writing, so it gives a different reason from
        // the path above.
        EXPECT_FALSE(log.openFile(std::filesystem::temp_directory_path().string(), &why));
        EXPECT_EQ(why, "Is a directory");
        // The two refusals must leave the log able to open a proper file.
        ASSERT_TRUE(log.openFile(path.string()));
        log.line("first");
        log.line("second 1.60");
        log.note("took 12 ms");
        // A file does not stop the lines being kept; a note is written but not kept.
        EXPECT_EQ(log.take(), (std::vector<std::string>{"first", "second 1.60"}));
    }
    std::ifstream in(path);
    std::string a, b, c, rest;
    std::getline(in, a);
    std::getline(in, b);
    std::getline(in, c);
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second 1.60");
    EXPECT_EQ(c, "took 12 ms");
    // Exactly three lines: neither the refused opens nor take() added anything to the file.
    EXPECT_FALSE(std::getline(in, rest));
    std::filesystem::remove(path);
}

// Returns the whole file with its line ends. A file that cannot be opened reads as empty, so a
// comparison fails instead of crashing.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LogTest, EachRunStartsAFreshFileAndKeepsOnlyThePreviousOne) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "log_rotation";
    // Files left by an earlier test run would take part in the rotation and upset the result.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "petals.log").string();
    // Each turn's log is destroyed before the next opens the same path. The third opening moves
    // "second" to the .1 file, replacing "first", so no .2 file ever appears.
    for (const char* run : {"first", "second", "third"}) {
        engine::Log log;
        ASSERT_TRUE(log.openRotated(path));
        log.line(run);
    }
    EXPECT_EQ(readAll(path), "third\n");
    EXPECT_EQ(readAll(path + ".1"), "second\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

TEST(LogTest, WarningsReachTheTerminalWithTheirPrefixAndTheFileWithout) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "warn.log";
    engine::Log log;
    ASSERT_TRUE(log.openFile(path.string()));
    ::testing::internal::CaptureStderr();
    // With a file open, an ordinary line goes to the file alone; only the warning is also shown on
    // standard error.
    log.line("quiet");
    log.warn("no sound device");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "petals: no sound device\n");
    EXPECT_EQ(readAll(path), "quiet\nno sound device\n");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"quiet", "no sound device"}));

    engine::Log terminal;  // standard error is the sink: each line once
    ::testing::internal::CaptureStderr();
    terminal.line("quiet");
    terminal.warn("loud");
    // Here the warning has a single destination, so it must not be printed once as a line and
    // again as a warning.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quiet\npetals: loud\n");
}

TEST(LogTest, AFileThatStopsTakingLinesIsReportedOnceAndMarksTheLogFailed) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    engine::Log log;
    // On Linux this device opens normally but refuses every write for lack of space, so the
    // failure shows only once a line is written.
    ASSERT_TRUE(log.openFile("/dev/full"));
    EXPECT_FALSE(log.failed());
    ::testing::internal::CaptureStderr();
    log.line("one");
    log.line("two");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.failed());
    // Only the start is compared, since the system's own reason follows the colon.
    EXPECT_EQ(said.rfind("petals: cannot write the log file /dev/full: ", 0), 0u) << said;
    // Two lines failed to be written but there is a single line end, so the second failure was not
    // reported again.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(log.take().size(), 2u) << "the dump still gets the lines";
}

}  // namespace
