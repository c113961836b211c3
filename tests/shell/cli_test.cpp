// The command line and input scripts: good ones parse, bad ones give one-line errors.
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/input_script.h"
#include "engine/core/utf8.h"

namespace {

TEST(CommandLine, ReadsEveryOption) {
    const ParseResult r = parseCommandLine({"--headless",
                                            "--frames",
                                            "120",
                                            "--seed",
                                            "42",
                                            "--window",
                                            "1080x2340",
                                            "--system",
                                            "android",
                                            "--device-kind",
                                            "3",
                                            "--input",
                                            "in.txt",
                                            "--dump",
                                            "out.jsonl",
                                            "--dump-every",
                                            "10",
                                            "--data-dir",
                                            "d",
                                            "--promo-server",
                                            "http://127.0.0.1:9/",
                                            "--log",
                                            "log.txt",
                                            "--room",
                                            "flower",
                                            "--name",
                                            "ANNA",
                                            "--colour",
                                            "#E91E63",
                                            "--autoplay",
                                            "--stats"});
    ASSERT_EQ(r.error, "");
    const CommandLine& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.game.seed, 42u);
    EXPECT_EQ(o.windowW, 1080);
    EXPECT_EQ(o.windowH, 2340);
    EXPECT_EQ(o.system, engine::SystemKind::Android);
    EXPECT_EQ(o.deviceKind, 3);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.dumpFile, "out.jsonl");
    EXPECT_EQ(o.dumpEvery, 10);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.logFile, "log.txt");
    EXPECT_EQ(o.game.room, "flower");
    EXPECT_EQ(o.game.name, "ANNA");
    EXPECT_EQ(o.game.colour, engine::Colour::hex(0xE91E63));
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.stats);
}

TEST(CommandLine, RejectsBadOptionsWithOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "12x"},
        {"--window", "540"},
        {"--window", "ax960"},
        {"--window", "0x0"},
        {"--window", "0x960"},
        {"--window", "540x0"},
        {"--window", "-540x960"},
        {"--window", "540x-960"},
        {"--window", "16385x960"},
        {"--window", "540x99999999999"},
        {"--system", "windows"},  // headless only
        {"--headless", "--system", "beos"},
        {"--colour", "E91E63"},
        {"--colour", "#E91E6"},
        {"--room", "start"},
        {"--promo-server", "file:///etc/passwd"},
        {"--promo-server", "http://"},
        {"--dump-every", "-1"},
        {"--bogus"},
    };
    for (const auto& args : bad) {
        const ParseResult r = parseCommandLine(args);
        EXPECT_NE(r.error, "") << args[0];
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

TEST(InputScript, ParsesEventsByFrame) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        script.parse("# a comment\n"
                     "\n"
                     "3 down 400 640.5\n"
                     "3 move 410 650   # trailing comment\n"
                     "4 up\n"
                     "9 key S\n"
                     "9 key Escape\n"
                     "9 text Anna  Lee\n"
                     "10 answer no\n"
                     "11 ads 605 status=1 id=ca-app\n"
                     "12 dump\n"
                     "12 quit\n",
                     error))
        << error;
    ASSERT_EQ(script.eventsAt(3).size(), 2u);
    EXPECT_EQ(script.eventsAt(3)[0].type, ScriptEvent::Type::Down);
    EXPECT_EQ(script.eventsAt(3)[0].y, 640.5);
    EXPECT_EQ(script.eventsAt(3)[1].type, ScriptEvent::Type::Move);
    ASSERT_EQ(script.eventsAt(9).size(), 3u);
    EXPECT_EQ(script.eventsAt(9)[0].key, engine::Key::S);
    EXPECT_EQ(script.eventsAt(9)[1].key, engine::Key::Escape);
    EXPECT_EQ(script.eventsAt(9)[2].text, "Anna  Lee") << "typed text keeps its blanks";
    EXPECT_FALSE(script.eventsAt(10)[0].yes);
    EXPECT_EQ(script.eventsAt(11)[0].code, 605);
    EXPECT_EQ(script.eventsAt(11)[0].values.at("id"), "ca-app");
    EXPECT_EQ(script.eventsAt(12).size(), 2u);
    EXPECT_TRUE(script.eventsAt(5).empty());
    EXPECT_EQ(script.lastFrame(), 12);
}

TEST(InputScript, NamesTheLineOfAMalformedEvent) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 up\n0 up\n", "line 2: frames are counted from 1"},
        {"x down 1 2\n", "line 1: frame must be a whole number"},
        {"1 down 1\n", "line 1: down needs x and y"},
        {"1 down 1 nan\n", "line 1: down needs x and y"},
        {"1 key Q\n", "line 1: key must be S, R, M, Y, N, Escape, Enter or Backspace"},
        {"1 text\n", "line 1: text needs something to type"},
        {"1 answer maybe\n", "line 1: answer must be yes or no"},
        {"1 ads 605 broken\n", "line 1: ads values are key=value"},
        {"# ok\n1 up now\n", "line 2: unexpected words"},
        {"1 jump\n", "line 1: unknown event jump"},
        {"2\n", "line 1: missing event"},
        {"1 ads\n", "line 1: ads needs a code"},
        {"1 ads 1000000000000\n", "line 1: ads code 1000000000000 is out of range"},
        {"1 ads -2147483649\n", "line 1: ads code -2147483649 is out of range"},
        {"1 ads 99999999999999999999\n", "line 1: ads code 99999999999999999999 is out of range"},
        // A code is written in decimal digits only, never read as another number.
        {"1 ads 0x25A\n", "line 1: ads code must be a whole decimal number"},
        {"1 ads 6.02e2\n", "line 1: ads code must be a whole decimal number"},
        {"1 ads 602.0\n", "line 1: ads code must be a whole decimal number"},
        {"1 ads +602\n", "line 1: ads code must be a whole decimal number"},
        {"1 ads 602x status=1\n", "line 1: ads code must be a whole decimal number"},
        {"1 ads status=1\n", "line 1: ads code must be a whole decimal number"},
        {"99999999999999999999 up\n", "line 1: frame 99999999999999999999 is out of range"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(script.lastFrame(), 0) << "a bad script keeps no events";
    }
}

TEST(InputScript, AdsCodesAtTheEdgesOfTheirFieldAreKept) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("1 ads 2147483647\n2 ads -2147483648\n", error)) << error;
    EXPECT_EQ(script.eventsAt(1)[0].code, 2147483647);
    EXPECT_EQ(script.eventsAt(2)[0].code, -2147483647 - 1);
}

// --name takes UTF-8 text only: what the state dump and the fonts can rely on.
TEST(CommandLine, NameMustBeUtf8) {
    const struct {
        const char* bytes;
        bool ok;
    } cases[] = {
        {"ANNA", true},
        {"Zo\xc3\xab", true},         // two bytes
        {"\xe2\x99\xa5 Ann", true},   // three bytes
        {"\xf0\x9f\x8c\xb8", true},   // four bytes, U+1F338
        {"Ann\xff", false},           // never a UTF-8 byte
        {"\xc3", false},              // cut short
        {"\xc0\xaf", false},          // overlong "/"
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // a continuation alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::isUtf8(c.bytes), c.ok) << c.bytes;
        const ParseResult parsed = parseCommandLine({"--name", c.bytes});
        EXPECT_EQ(parsed.error.empty(), c.ok) << parsed.error;
        if (!c.ok) {
            EXPECT_EQ(parsed.error, "--name must be UTF-8 text");
        }
    }
}

}  // namespace
