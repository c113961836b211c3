/*
 * Sets up the palette, random seed, globals and services at creation, then answers keys,
 * advertising events and window resizes. The run options in the world's state can replace the
 * seed, name and colour chosen here. Sound switching and screenshots are free functions that work
 * through the world alone, so a caller needs no o_init. Screenshot names have their own generator,
 * also kept in the world's state.
 */
#include "game/o_init.h"

#include <filesystem>
#include <optional>

#include "engine/core/fields.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "options/md_color.h"
#include "services/ads.h"
#include "services/o_HOUSE_APP.h"
#include "services/o_rate_init.h"
#include "shell/config.h"
#include "shell/fit_view.h"
#include "shell/globals.h"
#include "shell/o_up_scale2.h"
#include "shell/run_options.h"
#include "ui/share.h"

void o_init::onCreate() {
    persistent = true;
    visible = false;
    engine::World& w = world();
    const RunOptions& options = w.state<RunOptions>();
    Globals& g = globals(w);

    MD_Pallete_Create(w);
    // A given seed repeats the same random sequence; without one a fresh seed is drawn.
    w.random().reseed(options.seed ? *options.seed : engine::Random::freshSeed());

    g.petal_color = engine::Colour::white();
    g.love_name = "";
    g.loves_you = 0;
    g.petals_started = 0;
    g.saveFileName = "KD_save.txt";
    g.rate_page = std::string("market://details?id=") + config::kStoreId;
    g.pub_location = std::string("market://search?q=pub:") + config::kPublisher;
    g.facebook_page = config::kSocialPage;
    g.playerName = "noone";
    g.music = 1;
    g.sound = 1;
    g.highScore = 0;
    // Applied after the defaults, which would otherwise overwrite the chosen name and colour.
    if (options.name) g.love_name = *options.name;
    if (options.colour) g.petal_color = *options.colour;

    w.create<o_rate_init>(x, y);
    ads_ids_init(*this);
    ads_init(*this);
    ads_show_banner(*this);
    share_init(w);
    w.create<o_HOUSE_APP>(x, y, 0.0);
    w.create<o_up_scale2>(x, y, 0.0);
}

void o_init::onAlarm(int index) {
    if (index == 0) ads_check_internet(*this);
}

void o_init::onAdsEvent(const engine::AsyncResult& event) {
    ads_social_event(*this, rewards, event);
}

void o_init::describe(engine::FieldSink& out) const {
    describeValue(out, "rewarded", rewards.rewarded);
    describeValue(out, "reward", rewards.reward);
    describeValue(out, "rewardCurrency", rewards.rewardCurrency);
}

// An empty path from save_screenshot means failure and picks the message.
void o_init::onKey(engine::Key key) {
    // The log holds the reason; the player is told either way.
    if (key == engine::Key::S)
        world().platform().notify(save_screenshot(world()).empty() ? "Screenshot could not be saved"
                                                                   : "Screenshot saved");
    if (key == engine::Key::R) world().restart();
    if (key == engine::Key::M) toggle_sound(world());
}

void o_init::onWindowResized() { refit_view(world()); }

void toggle_sound(engine::World& world) {
    Globals& g = globals(world);
    // Flips between 1 and 0, and any other value becomes 1; g.music keeps its value.
    g.sound = g.sound == 1 ? 0 : 1;
    if (g.sound == 0) world.platform().audio().stopAll();
    world.platform().notify(g.sound == 1 ? "Sound on" : "Sound off");
}

namespace {

// Screenshot names come from a generator of their own: a name already taken in the file
// area is drawn again, and what the file area holds must not move the game's sequence
// (the same seed and input give the same game).
struct ScreenshotNames {
    // Empty until the first screenshot asks for a name.
    std::optional<engine::Random> random;
};

engine::Random& screenshotNames(engine::World& world) {
    ScreenshotNames& names = world.state<ScreenshotNames>();
    if (!names.random) {
        const RunOptions& options = world.state<RunOptions>();
        // With a fixed seed each run draws the same names in the same order, so a second run meets
        // the first one's files and draws on past them.
        names.random.emplace(options.seed ? *options.seed : engine::Random::freshSeed());
    }
    return *names.random;
}

}  // namespace

std::string save_screenshot(engine::World& world) {
    engine::Platform& platform = world.platform();
    engine::Random& names = screenshotNames(world);
    // Numbers repeat; a name already taken is drawn again so no screenshot is lost.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // A draw of 42 gives 42.png, joined straight onto fileArea() with no separator added.
        const std::string path = platform.fileArea() + std::to_string(names.whole(999999)) + ".png";
        std::error_code error;
        // The error_code overload reports failure without throwing; it then returns false, and the
        // save is tried.
        if (std::filesystem::exists(path, error)) continue;
        // A failed write ends the search at once; only a taken name leads to another draw.
        if (!platform.screen().saveScreenshot(path)) return "";
        world.log().line("screenshot " + path);
        return path;
    }
    world.log().line("screenshot: no free file name in " + platform.fileArea());
    return "";
}
