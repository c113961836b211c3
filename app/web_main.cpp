// petals in a browser page: the command line comes from the page's query (through the
// same option table, see query_args.h), and the page's animation frames call the run's
// step. The page's tools (window.petals, app/web/tools_pre.js) read the run through the
// functions below.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/cli.h"
#include "app/query_args.h"
#include "app/runner.h"
#include "app/state_dump.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/web/page.h"

namespace {

// Where the page keeps what a desktop run writes to its own files: in memory, outside
// the file area that is stored in the browser.
constexpr const char* kDumpFile = "/run/dumps.jsonl";
constexpr const char* kLogFile = "/run/petals.log";

std::unique_ptr<GameRun> run;
bool done = false;

void step() {
    if (run->step()) return;
    const int code = run->finish();
    done = true;
    emscripten_cancel_main_loop();
    if (code != 0) std::fprintf(stderr, "petals: the run ended with exit code %d\n", code);
}

// Shows what a terminal would have shown: the line and the usage.
void refuse(const std::string& why) {
    const std::string text = "petals: " + why + "\n" + usageText();
    std::fputs(text.c_str(), stderr);
    engine::web::showMessage(text);
}

}  // namespace

extern "C" {

// The last frame run, 0 before the first.
EMSCRIPTEN_KEEPALIVE double petals_frame() { return run ? double(run->world().frame()) : 0; }
// Whether the first frame is on screen.
EMSCRIPTEN_KEEPALIVE int petals_ready() { return run && run->presented() ? 1 : 0; }
// Whether the run is over (--frames ran out, or it stopped).
EMSCRIPTEN_KEEPALIVE int petals_done() { return done ? 1 : 0; }
// The state dump of the last frame as JSON text (malloc'd; the caller frees), without
// taking its log lines and journal from the next dump.
EMSCRIPTEN_KEEPALIVE char* petals_dump_now() {
    if (!run || !run->presented()) return nullptr;
    const std::string text = dumpWorld(run->world(), false)
                                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
// Room units to the canvas's CSS pixels, into out[0], out[1].
EMSCRIPTEN_KEEPALIVE void petals_room_to_canvas(double x, double y, double* out) {
    if (!run || !run->presented()) return;
    const engine::Point p = run->platform().roomToWindow(x, y, run->world().view());
    out[0] = p.x;
    out[1] = p.y;
}
}

int main() {
    PageOptions query = pageOptions(engine::web::pageQuery());
    if (!query.error.empty()) {
        refuse(query.error);
        return 2;
    }
    if (query.dumps) query.options.emplace_back("dump", kDumpFile);
    query.options.emplace_back("log", kLogFile);
    ParseResult parsed = parseOptions(query.options);
    if (!parsed.error.empty()) {
        refuse(parsed.error);
        return 2;
    }
    CommandLine& options = parsed.options;
    // The canvas fills the page: its size comes from the page, not from a window size.
    options.windowGiven = true;
    // The promotion server of a page is its own origin's unless the query names one.
    if (!options.game.promoServer) {
        options.promoServer = engine::web::pageOrigin() + "/app_promo/";
        options.game.promoServer = options.promoServer;
    }
    run = std::make_unique<GameRun>(options);
    if (const std::optional<int> refused = run->start()) {
        engine::web::showOutput();
        run.reset();
        return *refused;
    }
    // One step per animation frame, whatever the display's rate: the run's frame clock
    // keeps the logic at 60 a second.
    emscripten_set_main_loop(step, 0, 0);
    return 0;
}
