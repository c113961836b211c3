#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "app/option_values.h"

namespace {

using Check = std::function<std::string(const std::string&)>;
using Set = std::function<void(const std::string&)>;

// CLI11 puts "--option: " before the reason a check gives.
CLI::Validator validator(Check check) {
    return CLI::Validator([check = std::move(check)](std::string& value) { return check(value); },
                          "", "");
}

template <class T>
constexpr T most() {
    return std::numeric_limits<T>::max();
}

const std::vector<std::pair<std::string_view, engine::SystemKind>> kSystems = {
    {"windows", engine::SystemKind::Windows},
    {"android", engine::SystemKind::Android},
    {"ios", engine::SystemKind::Ios},
    {"other", engine::SystemKind::Other},
};
const std::vector<std::string_view> kSystemNames = [] {
    std::vector<std::string_view> names;
    for (const auto& system : kSystems) names.push_back(system.first);
    return names;
}();
const std::vector<std::string_view> kRooms = {"name_color", "flower"};

// The table: every option in the order --help lists it, with the shape of its value,
// what it does, the check a value must pass and what a good value sets. A value reaches
// its setter only after its check passed.
void addOptions(CLI::App& app, CommandLine& o) {
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    const auto flag = [&app](const std::string& names, bool& on, const std::string& help) {
        app.add_flag(names, on, help)->check(validator(checkSwitch));
    };
    const auto value = [&app](const std::string& names, const std::string& shape,
                              const std::string& help, Check check, Set set) {
        app.add_option_function<std::string>(names, std::move(set), help)
            ->type_name(shape)
            ->check(validator(std::move(check)));
    };
    const auto file = [](const char* what) {
        return [what](const std::string& v) { return checkName(v, what); };
    };

    flag("--headless", o.headless,
         "no window and no audio device (SDL dummy drivers); frames run as fast as possible");
    value(
        "--frames", "N", "run N frames, then exit 0",
        [](const std::string& v) { return checkWholeNumber<long long>(v, 1, most<long long>()); },
        [&o](const std::string& v) { o.frames = readWholeNumber<long long>(v); });
    value(
        "--seed", "N",
        "seed the game's random generator and the screenshot names'\n"
        "(default: fresh each run)",
        [](const std::string& v) {
            return checkWholeNumber<std::uint64_t>(v, 0, most<std::uint64_t>());
        },
        [&o](const std::string& v) { o.game.seed = readWholeNumber<std::uint64_t>(v); });
    value("--window", "WxH",
          "window size in pixels (default: portrait 9:16, as large as fits 90 % of the\n"
          "display; headless 540x960); a window larger than the display's usable area is\n"
          "reduced to fit it, keeping its shape; headless runs keep the size and report it\n"
          "as the window and display size",
          checkWindowSize, [&o](const std::string& v) {
              const auto size = readWindowSize(v);
              o.windowW = size->first, o.windowH = size->second;
              o.windowGiven = true;
          });
    value(
        "--system", "NAME", "headless only: windows | android | ios | other (default: other)",
        [](const std::string& v) { return checkOneOf(v, kSystemNames); },
        [&o](const std::string& v) {
            for (const auto& [name, kind] : kSystems)
                if (name == v) o.system = kind;
        });
    value(
        "--device-kind", "N",
        "headless only: the device kind code the platform reports (default 0)",
        [](const std::string& v) {
            return checkWholeNumber<int>(v, std::numeric_limits<int>::min(), most<int>());
        },
        [&o](const std::string& v) { o.deviceKind = *readWholeNumber<int>(v); });
    value("--input", "FILE", "replay an input script (docs/tools.md: Input scripts)", file("file"),
          [&o](const std::string& v) { o.inputFile = v; });
    value("--dump", "FILE", "write the world as JSON Lines (docs/tools.md: State dump)",
          file("file"), [&o](const std::string& v) { o.dumpFile = v; });
    value(
        "--dump-every", "K",
        "dump after every K-th frame (default: only after the last frame and after\n"
        "frames named by `dump` lines)",
        [](const std::string& v) { return checkWholeNumber<int>(v, 1, most<int>()); },
        [&o](const std::string& v) { o.dumpEvery = *readWholeNumber<int>(v); });
    value("--data-dir", "DIR",
          "the system's file area: save file, screenshots, share.png\n"
          "(default: SDL's per-user preference folder for the game)",
          file("folder"), [&o](const std::string& v) { o.dataDir = v; });
    value("--promo-server", "URL",
          "promotion server base address (default: the build's configuration)", checkHttpAddress,
          [&o](const std::string& v) {
              o.promoServer = v;
              o.game.promoServer = v;
          });
    value("--log", "FILE",
          "write the diagnostic log there, - for standard error\n"
          "(default: petals.log in the file area)",
          file("file"), [&o](const std::string& v) { o.logFile = v; });
    value(
        "--room", "NAME",
        "after screen fitting go to room NAME (name_color or flower) instead of the next",
        [](const std::string& v) { return checkOneOf(v, kRooms); },
        [&o](const std::string& v) { o.game.room = v; });
    value("--name", "TEXT", "start with love_name = TEXT", checkUtf8,
          [&o](const std::string& v) { o.game.name = v; });
    value("--colour,--color", "#RRGGBB",
          "start with petal_color = that colour (--color is the same option)", checkColour,
          [&o](const std::string& v) { o.game.colour = engine::Colour::parse(v); });
    flag("--autoplay", o.autoplay, "a built-in player plays game after game");
    flag("--no-launch", o.noLaunch, "record addresses and shares, never hand them to the system");
    flag("--stats", o.stats, "frame statistics in the log every 5 seconds (and at exit)");
    flag("-h,--help", o.help, "print this text and exit (-h is the same)");
    flag("--version", o.version, "print the version and exit");
}

// --help: "usage: petals [OPTIONS]", then one option a line, its value's shape beside its
// name and what it does from the 28th column on, as docs/tools.md shows it under "Options".
class UsageFormat : public CLI::Formatter {
public:
    UsageFormat() { column_width(27); }
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override {
        return make_usage(app, name) + make_groups(app, mode) + "\n" + make_footer(app);
    }
    std::string make_usage(const CLI::App*, std::string name) const override {
        return "usage: " + name + " [OPTIONS]\n";
    }
    std::string make_group(std::string, bool positional,
                           std::vector<const CLI::Option*> options) const override {
        std::string out;
        for (const CLI::Option* option : options) out += make_option(option, positional);
        return out;
    }
    std::string make_option_name(const CLI::Option* option, bool) const override {
        return option->get_name();  // the first long name: aliases are told in the text
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_type_size() == 0 ? "" : " " + option->get_type_name();
    }
};

std::unique_ptr<CLI::App> makeApp(CommandLine& o) {
    auto app = std::make_unique<CLI::App>("", "petals");
    app->set_help_flag();  // --help is an option of the table, answered by main
    app->allow_extras();   // words it does not know are told apart below
    app->formatter(std::make_shared<UsageFormat>());
    app->footer("A value follows its option as the next word or after '=': --seed 3, --seed=3.");
    addOptions(*app, o);
    return app;
}

// One line, in case a message of the library's ever holds a line break.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string reason(const CLI::App& app, const CLI::Error& error) {
    const std::string what = error.what();
    // The library says "--frames: 1 required N missing".
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        for (const CLI::Option* option : app.get_options()) {
            const std::string name = option->get_name();
            if (what.rfind(name + ":", 0) == 0)
                return name + ": needs a value (" + option->get_type_name() + ")";
        }
    }
    return oneLine(what);
}

// The first word the table did not take: an option it does not have, or a word that is
// no option at all (the game takes no file names).
std::string unexpected(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (word == "--") continue;
        if (word.size() > 1 && word[0] == '-')
            return shownValue(word.substr(0, word.find('='))) + ": no such option";
        return shownValue(word) + ": unexpected word; every option starts with --";
    }
    return "";
}

// Parses `words` with `app`, which makeApp(result.options) made, into `result`.
void parseInto(CLI::App& app, std::vector<std::string> words, ParseResult& result) {
    CommandLine& o = result.options;
    const auto fail = [&result](const std::string& why) {
        result.options = CommandLine{};
        result.error = why;
    };
    std::reverse(words.begin(), words.end());  // CLI11 takes its words from the back
    try {
        app.parse(words);
    } catch (const CLI::Error& error) {
        return fail(reason(app, error));
    }
    if (const std::string why = unexpected(app.remaining()); !why.empty()) return fail(why);
    // What a device reports about itself is only the run's to choose when it has no device.
    for (const char* name : {"--system", "--device-kind"})
        if (app.count(name) > 0 && !o.headless)
            return fail(std::string(name) + ": only for --headless runs");
}

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    parseInto(*makeApp(result.options), args, result);
    return result;
}

ParseResult parseOptions(const std::vector<std::pair<std::string, std::string>>& options) {
    // One table for the names and the parse: making it is most of the cost in a page.
    ParseResult parsed;
    const auto app = makeApp(parsed.options);
    std::vector<std::string> words;
    for (const auto& [name, value] : options) {
        // A name may come with its dashes too.
        const std::string dashed = name.rfind('-', 0) == 0 ? name : "--" + name;
        const bool known =
            name.find('=') == std::string::npos && app->get_option_no_throw(dashed) != nullptr;
        if (!known) {
            ParseResult result;
            result.error = shownValue(dashed) + ": no such option";
            return result;
        }
        const CLI::Option* option = app->get_option(dashed);
        const std::string word = option->get_name();  // -h as --help: a value needs the long form
        words.push_back(option->get_type_size() == 0 && value.empty() ? word : word + "=" + value);
    }
    parseInto(*app, std::move(words), parsed);
    return parsed;
}

std::string usageText() {
    CommandLine scratch;
    return makeApp(scratch)->help();
}
