// The command line and input scripts: good ones parse, bad ones give one-line errors.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "app/cli.h"
#include "app/input_script.h"
#include "engine/core/utf8.h"

namespace {

// Checks the option parser, the help text and the input script reader from the outside. Word lists
// go through parseCommandLine and name and value pairs through parseOptions; both give back an
// error string, empty on success, beside the options. Script text goes through InputScript::parse,
// after which events are asked for by frame. Refusals are tables that pair an input with the exact
// message, so rewording a message means changing its rows. The usage test reads the project's own
// documents and compares them with usageText.
TEST(CommandLine, ReadsEveryOption) {
    // Values as the next word and after '=', mixed as people type them.
    const ParseResult r = parseCommandLine({"--headless",
                                            "--frames",
                                            "120",
                                            "--seed=18446744073709551615",
                                            "--window",
                                            "1080x2340",
                                            "--system=android",
                                            "--device-kind",
                                            "-3",
                                            "--input",
                                            "in.txt",
                                            "--dump=out.jsonl",
                                            "--dump-every",
                                            "10",
                                            "--data-dir=d",
                                            "--promo-server",
                                            "http://127.0.0.1:9/",
                                            "--log",
                                            "-",
                                            "--room=flower",
                                            "--name",
                                            "-Ann=B",
                                            "--color=#e91e63",
                                            "--autoplay",
                                            "--no-launch",
                                            "--stats"});
    // Stops here on a refusal, since the fields below would then hold no parsed values and bury
    // the real message under failures.
    ASSERT_EQ(r.error, "");
    const CommandLine& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    // This is 2 to the power 64 minus 1, the largest seed. A parser that went through a signed
    // number or a double would lose it.
    EXPECT_EQ(o.game.seed, 18446744073709551615u);
    EXPECT_EQ(o.windowW, 1080);
    EXPECT_EQ(o.windowH, 2340);
    EXPECT_TRUE(o.windowGiven);
    // The system and the device kind are accepted only because --headless is on the same line;
    // without it both are refused.
    EXPECT_EQ(o.system, engine::SystemKind::Android);
    EXPECT_EQ(o.deviceKind, -3);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.dumpFile, "out.jsonl");
    EXPECT_EQ(o.dumpEvery, 10);
    EXPECT_EQ(o.dataDir, "d");
    // One option fills two fields, the command line's own and the one in the game's options, and
    // they must agree.
    EXPECT_EQ(o.promoServer, "http://127.0.0.1:9/");
    EXPECT_EQ(o.game.promoServer, "http://127.0.0.1:9/");
    EXPECT_EQ(o.logFile, "-") << "- is standard error, not an option";
    EXPECT_EQ(o.game.room, "flower");
    EXPECT_EQ(o.game.name, "-Ann=B") << "a value may start with - and hold =";
    // The option was typed with lowercase hex digits, so this also shows that case does not matter
    // in a colour.
    EXPECT_EQ(o.game.colour, engine::Colour::hex(0xE91E63));
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.noLaunch);
    EXPECT_TRUE(o.stats);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
}

TEST(CommandLine, DefaultsAndTheLaterOfTwoValues) {
    const ParseResult none = parseCommandLine({});
    ASSERT_EQ(none.error, "");
    EXPECT_FALSE(none.options.headless);
    // False means that no frame count was given. It cannot be mistaken for a typed 0, because
    // --frames refuses 0.
    EXPECT_FALSE(none.options.frames);
    EXPECT_FALSE(none.options.game.seed);
    EXPECT_FALSE(none.options.windowGiven);
    EXPECT_EQ(none.options.windowW, 540);
    EXPECT_EQ(none.options.windowH, 960);
    EXPECT_EQ(none.options.logFile, "");

    // --colour and --color are two spellings of one option, so the second replaces the first
    // although the words differ. In the same way --autoplay=no switches off the earlier
    // --autoplay, and -h sets the same field as --help would.
    const ParseResult twice =
        parseCommandLine({"--seed", "1", "--colour", "#000000", "--seed=2", "--color", "#FFFFFF",
                          "--autoplay", "--autoplay=no", "-h", "--version"});
    ASSERT_EQ(twice.error, "");
    EXPECT_EQ(twice.options.game.seed, 2u);
    EXPECT_EQ(twice.options.game.colour, engine::Colour::hex(0xFFFFFF));
    EXPECT_FALSE(twice.options.autoplay);
    EXPECT_TRUE(twice.options.help);
    EXPECT_TRUE(twice.options.version);
}

// Each error is one line: the option, then why, with the range or the choices.
TEST(CommandLine, RefusesBadValuesSayingWhy) {
    // Each row is a command line and its whole error; an empty error marks a line that must be
    // accepted, such as 010 or the largest window, 16384x16384. The headless rule follows the
    // switch's value and not its presence, so --headless=no with --system ios is refused. An error
    // names the main spelling, so a bad --color is reported as --colour. Long values are shortened
    // on a character boundary: 39 letters and a two-byte character are cut before that character.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frames"}, "--frames: needs a value (N)"},
        {{"--frames="}, "--frames: needs a value (N)"},
        {{"--frames", "0"}, "--frames: 0 is not a whole number from 1 to 9223372036854775807"},
        {{"--frames", "12x"}, "--frames: 12x is not a whole number from 1 to 9223372036854775807"},
        {{"--frames", "010"}, ""},  // decimal, never octal
        {{"--seed", "-1"}, "--seed: -1 is not a whole number from 0 to 18446744073709551615"},
        {{"--seed=18446744073709551616"},
         "--seed: 18446744073709551616 is not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "0x10"}, "--seed: 0x10 is not a whole number from 0 to 18446744073709551615"},
        {{"--seed", ""},
         "--seed: an empty value is not a whole number from 0 to 18446744073709551615"},
        {{"--window", "540"},
         "--window: 540 is not WxH with each side from 1 to 16384 (for example 540x960)"},
        {{"--window", "ax960"},
         "--window: ax960 is not WxH with each side from 1 to 16384 (for example 540x960)"},
        {{"--window", "0x960"},
         "--window: 0x960 is not WxH with each side from 1 to 16384 (for example 540x960)"},
        {{"--window", "540x-960"},
         "--window: 540x-960 is not WxH with each side from 1 to 16384 (for example 540x960)"},
        {{"--window", "16385x960"},
         "--window: 16385x960 is not WxH with each side from 1 to 16384 (for example 540x960)"},
        {{"--window", "16384x16384"}, ""},
        {{"--dump-every", "0"}, "--dump-every: 0 is not a whole number from 1 to 2147483647"},
        {{"--headless", "--device-kind", "2147483648"},
         "--device-kind: 2147483648 is not a whole number from -2147483648 to 2147483647"},
        {{"--headless", "--system", "beos"},
         "--system: beos is not one of windows, android, ios, other"},
        {{"--system", "windows"}, "--system: only for --headless runs"},
        {{"--device-kind", "1"}, "--device-kind: only for --headless runs"},
        {{"--headless=no", "--system", "ios"}, "--system: only for --headless runs"},
        {{"--room", "start"}, "--room: start is not one of name_color, flower"},
        {{"--colour", "E91E63"}, "--colour: E91E63 is not a colour #RRGGBB (for example #E91E63)"},
        {{"--color", "#E91E6"}, "--colour: #E91E6 is not a colour #RRGGBB (for example #E91E63)"},
        {{"--promo-server", "file:///etc/passwd"},
         "--promo-server: file:///etc/passwd is not an http:// or https:// address"},
        {{"--promo-server", "http://"},
         "--promo-server: http:// is not an http:// or https:// address"},
        {{"--dump", ""}, "--dump: an empty value is not a file name"},
        {{"--data-dir="}, "--data-dir: needs a value (DIR)"},
        {{"--autoplay=maybe"},
         "--autoplay: maybe is not one of true, false, yes, no, on, off, 1, 0"},
        {{"--bogus"}, "--bogus: no such option"},
        {{"--bogus=3", "--frames", "5"}, "--bogus: no such option"},
        {{"-x"}, "-x: no such option"},
        {{"out.jsonl"}, "out.jsonl: unexpected word; every option starts with --"},
        {{"--", "x"}, "x: unexpected word; every option starts with --"},
        // What the player typed is shown on one line, cut short, never as raw bytes.
        {{"--seed", "1\n2"}, "--seed: 1?2 is not a whole number from 0 to 18446744073709551615"},
        {{"--room", std::string(50, 'r')},
         "--room: rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr... is not one of name_color, flower"},
        {{"--room", "fl\xc3\xb6wer"}, "--room: fl\xc3\xb6wer is not one of name_color, flower"},
        {{"--room", std::string(39, 'r') + "\xc3\xb6"},  // not cut inside a character
         "--room: rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr... is not one of name_color, flower"},
        {{"--room", "fl\xffwer\x1b[2J"}, "--room: fl?wer?[2J is not one of name_color, flower"},
    };
    for (const auto& c : cases) {
        const ParseResult r = parseCommandLine(c.args);
        // The first word labels a failure, so a row needs at least one word.
        EXPECT_EQ(r.error, c.error) << c.args[0];
        if (*c.error) {
            // The rows that put --headless before a bad value give this check its force: the
            // switch was read first and must still be gone from the result.
            EXPECT_FALSE(r.options.headless) << "a refused command line keeps no options";
        }
    }
}

// A web page's query goes through the same table: the same values, the same refusals.
TEST(QueryOptions, ReadThroughTheSameTable) {
    // Names may come bare or with their dashes, so room could be written either way, and -h works
    // as a short name. The pairs are already split, so no value is searched for an equals sign.
    const ParseResult r = parseOptions({{"seed", "3"},
                                        {"name", "Ann"},
                                        {"colour", "#E91E63"},
                                        {"window", "390x844"},
                                        {"--room", "flower"},
                                        {"autoplay", ""},
                                        {"stats", "yes"},
                                        {"no-launch", "false"},
                                        {"-h", ""}});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.game.seed, 3u);
    EXPECT_EQ(r.options.game.name, "Ann");
    EXPECT_EQ(r.options.game.colour, engine::Colour::hex(0xE91E63));
    EXPECT_EQ(r.options.windowW, 390);
    EXPECT_EQ(r.options.game.room, "flower");
    EXPECT_TRUE(r.options.autoplay) << "a switch with no value is on";
    EXPECT_TRUE(r.options.stats);
    EXPECT_FALSE(r.options.noLaunch);
    EXPECT_TRUE(r.options.help);

    // Each row holds one mistake written both ways, with the single message that both must give.
    // The seed pair with an empty value matches --seed= and its "needs a value" text, not the two
    // words --seed and "", which are refused as an empty value.
    const struct {
        std::vector<std::pair<std::string, std::string>> query;
        std::vector<std::string> args;  // the same on a command line
        const char* error;
    } cases[] = {
        {{{"seed", "-1"}},
         {"--seed", "-1"},
         "--seed: -1 is not a whole number from 0 to 18446744073709551615"},
        {{{"seed", ""}}, {"--seed="}, "--seed: needs a value (N)"},
        {{{"name", "Ann\xff"}}, {"--name", "Ann\xff"}, "--name: not UTF-8 text"},
        {{{"system", "ios"}}, {"--system", "ios"}, "--system: only for --headless runs"},
        {{{"bogus", "1"}}, {"--bogus=1"}, "--bogus: no such option"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseOptions(c.query).error, c.error);
        EXPECT_EQ(parseCommandLine(c.args).error, c.error);
    }
    // The whole name is looked up as it stands. It is not split at the equals sign, so this does
    // not set the seed to 3.
    EXPECT_EQ(parseOptions({{"seed=3", ""}}).error, "--seed=3: no such option")
        << "a name holds no value";
}

// Reads a whole file below the source folder that the build passes in as PETALS_SOURCE_DIR. If the
// file cannot be opened, the expectation fails and the text is empty; the caller's search for a
// heading then ends its test.
std::string sourceFile(const std::string& path) {
    std::ifstream file(std::string(PETALS_SOURCE_DIR) + "/" + path);
    EXPECT_TRUE(file) << path;
    return {std::istreambuf_iterator<char>(file), {}};
}

// The Options block of docs/tools.md is what --help prints, and every option the README's
// short table names is one --help knows, so neither page can drift from the parser.
TEST(Usage, TheDocsShowWhatHelpPrints) {
    const std::string tools = sourceFile("docs/tools.md");
    // The opening fence is part of the searched text, so the position just past it is the first
    // character of the block.
    const std::string heading = "## Options\n\n```\n";
    const auto start = tools.find(heading);
    ASSERT_NE(start, std::string::npos);
    const auto from = start + heading.size();
    // The second argument of substr is a length, hence the subtraction. The block runs up to the
    // closing fence and must equal the help text exactly, including blanks and the last line
    // break.
    EXPECT_EQ(tools.substr(from, tools.find("```\n", from) - from), usageText());

    const std::string readme = sourceFile("README.md");
    const auto section = readme.find("## Options\n");
    ASSERT_NE(section, std::string::npos);
    // The section ends at the next heading of the same level. The search cannot stop at the
    // section's own heading, because the line break before that one lies outside the range. If no
    // heading follows, the length is huge and substr takes the rest of the file.
    std::istringstream lines(readme.substr(section, readme.find("\n## ", section) - section));
    // Captures one or two dashes and the lowercase name after a backtick, and stops at the first
    // other character: `--seed N` gives --seed.
    const std::regex option("`(--?[a-z-]+)");
    int named = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only rows that open with an option in backticks count, which passes over prose, the
        // table's header and its rule.
        if (line.rfind("| `-", 0) != 0) continue;
        // Keeps the first cell only, so an option mentioned in a description is not checked. The
        // search starts at 1 to step over the row's leading bar.
        const std::string cell = line.substr(0, line.find('|', 1));
        // A cell may name several options, such as a short and a long form. The iterators point
        // into the cell, so it must be a variable that outlives the loop.
        for (std::sregex_iterator it(cell.begin(), cell.end(), option), end; it != end; ++it) {
            ++named;
            const std::string name = (*it)[1];
            // The line break and two blanks in front, and the blank behind, make this match a
            // whole entry at the start of a line. Without the last blank, --dump would be found
            // inside --dump-every.
            EXPECT_NE(usageText().find("\n  " + name + " "), std::string::npos)
                << "the README names " << name << ", which --help does not list";
        }
    }
    // If the table's layout changed and no row matched, the loop would check nothing and pass;
    // this minimum makes that fail.
    EXPECT_GE(named, 5) << "the README's Options table was not found";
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
    // The size is asserted before any indexing, as reading past the end of the list would be
    // undefined. Events of one frame keep the order in which they were written.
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
    // The words after the code become a map split at the equals sign, so id=ca-app is stored under
    // id. A missing key makes at() throw, which fails the test.
    EXPECT_EQ(script.eventsAt(11)[0].values.at("id"), "ca-app");
    EXPECT_EQ(script.eventsAt(12).size(), 2u);
    // Asking for a frame that has no events gives an empty list, so a caller can ask for every
    // frame in turn.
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
        // A fresh script for each row, so nothing left from an earlier row can affect the check of
        // the last frame.
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
        // The first row gives this its meaning: "1 up" is good and comes before the bad line, yet
        // its event must be dropped as well.
        EXPECT_EQ(script.lastFrame(), 0) << "a bad script keeps no events";
    }
}

TEST(InputScript, AdsCodesAtTheEdgesOfTheirFieldAreKept) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("1 ads 2147483647\n2 ads -2147483648\n", error)) << error;
    EXPECT_EQ(script.eventsAt(1)[0].code, 2147483647);
    // Written as a subtraction because 2147483648 does not fit in an int, so the lowest int cannot
    // be written as one negated int literal.
    EXPECT_EQ(script.eventsAt(2)[0].code, -2147483647 - 1);
}

// --name takes UTF-8 text only: what the state dump and the fonts can rely on.
TEST(CommandLine, NameMustBeUtf8) {
    // Each refused row breaks a different rule of UTF-8, so a check that only looks at lead bytes
    // or counts continuation bytes would let some through. The accepted rows cover one to four
    // bytes per character.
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
        // The same bytes go through the checker itself and then through --name, so a failure shows
        // whether the checker or the option's use of it is at fault.
        EXPECT_EQ(engine::isUtf8(c.bytes), c.ok) << c.bytes;
        const ParseResult parsed = parseCommandLine({"--name", c.bytes});
        EXPECT_EQ(parsed.error.empty(), c.ok) << parsed.error;
        if (!c.ok) {
            EXPECT_EQ(parsed.error, "--name: not UTF-8 text");
        }
    }
}

}  // namespace
