#include "app/cli.h"

#include <charconv>

#include "engine/core/utf8.h"
#include "engine/platform/url_policy.h"

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The largest window side a device can use (the render surface's limit too).
constexpr int kMaxWindowSide = 16384;

// W x H with both sides from 1 to kMaxWindowSide: a window of no size cannot be fitted.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto cross = text.find('x');
    if (cross == std::string::npos) return false;
    int pw = 0, ph = 0;
    if (!parseNumber(text.substr(0, cross), pw) || !parseNumber(text.substr(cross + 1), ph))
        return false;
    if (pw < 1 || ph < 1 || pw > kMaxWindowSide || ph > kMaxWindowSide) return false;
    w = pw, h = ph;
    return true;
}

}  // namespace

const char* usageText() {
    return "usage: petals [OPTIONS]\n"
           "  --headless               no window and no audio device; frames run as fast as "
           "possible\n"
           "  --frames N               run N frames, then exit 0\n"
           "  --seed N                 seed the random generator (default: fresh each run)\n"
           "  --window WxH             window size in pixels (default: 9:16, fitted to the "
           "display;\n"
           "                           540x960 headless)\n"
           "  --system NAME            headless only: windows | android | ios | other\n"
           "  --device-kind N          headless only: the device kind code (default 0)\n"
           "  --input FILE             replay an input script\n"
           "  --dump FILE              write the world as JSON Lines\n"
           "  --dump-every K           dump after every K-th frame\n"
           "  --data-dir DIR           the file area: save file, screenshots, share.png\n"
           "  --promo-server URL       promotion server base address\n"
           "  --log FILE               write the diagnostic log there, - for standard error\n"
           "                           (default: petals.log in the file area)\n"
           "  --room NAME              after screen fitting go to room NAME (name_color or "
           "flower)\n"
           "  --name TEXT              start with love_name = TEXT\n"
           "  --colour #RRGGBB         start with petal_color = that colour\n"
           "  --autoplay               a built-in player plays game after game\n"
           "  --no-launch              record addresses and shares, never hand them to the "
           "system\n"
           "  --stats                  frame statistics in the log every 5 seconds (and at exit)\n"
           "  --help, --version\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    CommandLine& o = result.options;
    bool systemGiven = false, deviceGiven = false;
    auto fail = [&](const std::string& message) {
        result.error = message;
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--no-launch") {
            o.noLaunch = true;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--frames") {
            long long n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 1)
                return fail("--frames needs a whole number of at least 1");
            o.frames = n;
        } else if (arg == "--seed") {
            std::uint64_t n = 0;
            if (!value(v) || !parseNumber(v, n)) return fail("--seed needs a whole number");
            o.game.seed = n;
        } else if (arg == "--window") {
            if (!value(v) || !parseSize(v, o.windowW, o.windowH))
                return fail("--window needs WxH, each side from 1 to 16384, for example 540x960");
            o.windowGiven = true;
        } else if (arg == "--system") {
            if (!value(v)) return fail("--system needs a name");
            if (v == "windows")
                o.system = engine::SystemKind::Windows;
            else if (v == "android")
                o.system = engine::SystemKind::Android;
            else if (v == "ios")
                o.system = engine::SystemKind::Ios;
            else if (v == "other")
                o.system = engine::SystemKind::Other;
            else
                return fail("--system must be windows, android, ios or other");
            systemGiven = true;
        } else if (arg == "--device-kind") {
            if (!value(v) || !parseNumber(v, o.deviceKind))
                return fail("--device-kind needs a whole number");
            deviceGiven = true;
        } else if (arg == "--input") {
            if (!value(o.inputFile)) return fail("--input needs a file");
        } else if (arg == "--dump") {
            if (!value(o.dumpFile)) return fail("--dump needs a file");
        } else if (arg == "--dump-every") {
            if (!value(v) || !parseNumber(v, o.dumpEvery) || o.dumpEvery < 1)
                return fail("--dump-every needs a whole number of at least 1");
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return fail("--data-dir needs a folder");
        } else if (arg == "--promo-server") {
            if (!value(o.promoServer)) return fail("--promo-server needs an address");
            // The same rule as the HTTP client's: http or https, in any case, and more.
            if (!engine::fetchableAddress(o.promoServer))
                return fail("--promo-server must be an http:// or https:// address");
            o.game.promoServer = o.promoServer;
        } else if (arg == "--log") {
            if (!value(o.logFile)) return fail("--log needs a file");
        } else if (arg == "--room") {
            if (!value(v)) return fail("--room needs a room name");
            if (v != "name_color" && v != "flower")
                return fail("--room must be name_color or flower");
            o.game.room = v;
        } else if (arg == "--name") {
            if (!value(v)) return fail("--name needs a text");
            if (!engine::isUtf8(v)) return fail("--name must be UTF-8 text");
            o.game.name = v;
        } else if (arg == "--colour" || arg == "--color") {
            if (!value(v)) return fail("--colour needs #RRGGBB");
            const auto colour = engine::Colour::parse(v);
            if (!colour) return fail("--colour needs #RRGGBB, for example #E91E63");
            o.game.colour = *colour;
        } else {
            return fail("unknown option " + arg);
        }
    }
    if ((systemGiven || deviceGiven) && !o.headless)
        return fail("--system and --device-kind need --headless");
    return result;
}
