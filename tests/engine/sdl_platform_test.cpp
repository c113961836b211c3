// The SDL platform as a whole: what a headless run reports, the file area, addresses,
// the loaded sprites and fonts, pushed events, and a windowed run on the dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/gfx/font_bank.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/url_policy.h"
#include "sdl_test_support.h"

namespace {

using engine::SystemKind;

// Values put into the options and expected back unchanged from a headless platform.
struct Reported {
    const char* name;
    SystemKind system;
    int deviceKind;
    int w, h;
};

const Reported kReported[] = {
    {"windows_default", SystemKind::Windows, 0, 540, 960},
    {"android_tablet", SystemKind::Android, 2, 768, 1024},
    {"ios_phone", SystemKind::Ios, 3, 390, 844},
    {"other_landscape", SystemKind::Other, 0, 1280, 720},
};

class HeadlessReports : public ::testing::TestWithParam<Reported> {};

// A headless run has no real device to ask, so the system, device kind and sizes must come from
// the options. The display counts as being as large as the window.
TEST_P(HeadlessReports, WhatTheOptionsSay) {
    const Reported& c = GetParam();
    engine::Log log;
    log.toStderr(false);
    engine::SdlOptions options;
    options.headless = true;
    options.system = c.system;
    options.deviceKind = c.deviceKind;
    options.windowW = c.w, options.windowH = c.h;
    options.assetDir = PETALS_ASSET_DIR;
    options.dataDir = sdl_test::tempDir("data").string();
    engine::SdlPlatform platform(options);
    ASSERT_TRUE(platform.init(log));
    EXPECT_EQ(platform.system(), c.system);
    EXPECT_EQ(platform.deviceKind(), c.deviceKind);
    EXPECT_EQ(platform.windowSize().w, c.w);
    EXPECT_EQ(platform.windowSize().h, c.h);
    EXPECT_EQ(platform.displaySize().w, c.w);
    EXPECT_EQ(platform.displaySize().h, c.h);
    // Shows that SDL took its dummy driver, so the test needs no screen.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    std::filesystem::remove_all(options.dataDir);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessReports, ::testing::ValuesIn(kReported),
                         [](const auto& p) { return std::string(p.param.name); });

using Platform = sdl_test::HeadlessFixture;

// A texture is made when its frame is first drawn, and finishStarting() makes all the
// others: every frame ends up with one.
TEST_F(Platform, SpriteTexturesAreMadeWhenFirstDrawnAndTheRestAfterTheFirstFrame) {
    const std::vector<std::string> names = platform->sprites().names();
    // One sprite is drawn below and a second must stay undrawn for comparison.
    ASSERT_GE(names.size(), 2u);
    for (const std::string& name : names) {
        const engine::Sprite* sprite = platform->sprites().find(name);
        for (int k = 0; k < sprite->frameCount(); ++k)
            EXPECT_TRUE(sprite->textureWaiting(k)) << name << " frame " << k;
    }
    const engine::Sprite* drawn = platform->sprites().find(names[0]);
    const engine::Sprite* other = platform->sprites().find(names[1]);
    platform->beginFrame({0, 0, 800, 1280}, engine::Colour::black());
    platform->canvas().drawSprite(*drawn, 0, 400, 400, 1, 1, 0, engine::Colour::white(), 1);
    platform->endFrame();
    // Only frame 0 of the first sprite was drawn, so only its texture is known to be made by now;
    // the other sprite must still be waiting.
    EXPECT_FALSE(drawn->textureWaiting(0));
    EXPECT_NE(drawn->texture(0), nullptr);
    EXPECT_TRUE(other->textureWaiting(0));

    // Makes the textures that drawing has not asked for yet. The loop then checks the frames of
    // all sprites, including the one already drawn.
    platform->finishStarting();
    for (const std::string& name : names) {
        const engine::Sprite* sprite = platform->sprites().find(name);
        for (int k = 0; k < sprite->frameCount(); ++k) {
            EXPECT_FALSE(sprite->textureWaiting(k)) << name << " frame " << k;
            EXPECT_NE(sprite->texture(k), nullptr) << name << " frame " << k;
        }
    }
}

TEST_F(Platform, TheFontsOfTheAssetsAreOpenAndTheFirstIsTheDefault) {
    EXPECT_NE(platform->fonts().find("font1"), nullptr);
    EXPECT_EQ(platform->fonts().find(""), platform->fonts().find("font1"));
    // An unknown name gives null and does not fall back to the default font, so a caller has to
    // check.
    EXPECT_EQ(platform->fonts().find("no_such_font"), nullptr);
}

TEST_F(Platform, AddressesAreJournaledAndNeverOpenedHeadless) {
    // Empties the log, so that the count of lines below covers the two openUrl() calls alone.
    log.take();  // what start-up said
    platform->openUrl("market://details?id=x");
    platform->openUrl("https://example.com/a b");
    // `opened` keeps each address as it was asked for, even a refused one. `handed` keeps what
    // would have gone to the system: the market address in its web form, and nothing for the one
    // with a blank.
    EXPECT_EQ(platform->journal().opened,
              (std::vector<std::string>{"market://details?id=x", "https://example.com/a b"}));
    EXPECT_EQ(platform->journal().handed,
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=x"}));
    const std::vector<std::string> lines = log.take();
    // Only the refusal is logged; the accepted address leaves no line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "open: refused https://example.com/a b: blanks in the address");
}

TEST_F(Platform, PushedEventsArriveInWindowPixels) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 270, down.button.y = 480;
    // The event goes through SDL's own queue, so pollEvents() is tested along with the
    // translation. SDL_PushEvent returns 1 when the event was queued and 0 when a filter dropped
    // it.
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    engine::FrameEvents events;
    platform->pollEvents(events);
    ASSERT_EQ(events.pointer.size(), 1u);
    EXPECT_EQ(events.pointer[0].kind, engine::PointerEvent::Kind::Down);
    // Window pixel (270, 480) is the middle of a 540 x 960 window and must become the middle of
    // the view, (400, 640), as the bars on opposite sides are equal.
    const engine::Point room =
        platform->windowToRoom(events.pointer[0].x, events.pointer[0].y, {0, 0, 800, 1280});
    EXPECT_NEAR(room.x, 400, 1e-9);
    EXPECT_NEAR(room.y, 640, 1e-9);
    const engine::Point back = platform->roomToWindow(400, 640, {0, 0, 800, 1280});
    EXPECT_NEAR(back.x, 270, 1e-9);
    EXPECT_NEAR(back.y, 480, 1e-9);
}

// The default window is portrait 9:16, as large as fits in 90 % of the usable area,
// centred on it; a 1366 x 768 laptop sees all of it.
TEST(DefaultWindow, PortraitNineBySixteenWithinNinetyPercentCentred) {
    // For 1366 x 768, 90 % of the height is 691.2, cut to 691; 691 * 9 / 16 = 388.7 is rounded to
    // 389; the window then starts at (1366 - 389) / 2 = 488 and (768 - 691) / 2 = 38, halves cut
    // off. On a second display the area's own corner is added: 1920 + 54 = 1974. At 500 x 2000 the
    // width is the limit: 450 wide, so 800 high.
    const struct {
        engine::WindowRect usable, window;
    } cases[] = {
        {{0, 0, 1366, 768}, {488, 38, 389, 691}},
        {{0, 27, 1920, 1053}, {693, 80, 533, 947}},
        {{1920, 0, 1080, 1920}, {1974, 96, 972, 1728}},  // a second display, turned upright
        {{0, 0, 500, 2000}, {25, 600, 450, 800}},        // so narrow that the width decides
    };
    for (const auto& c : cases) {
        const engine::WindowRect w = engine::portraitWindowIn(c.usable);
        EXPECT_EQ(w.x, c.window.x) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(w.y, c.window.y) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(w.w, c.window.w) << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(w.h, c.window.h) << c.usable.w << "x" << c.usable.h;
        EXPECT_LE(w.w, c.usable.w * 0.9);
        EXPECT_LE(w.h, c.usable.h * 0.9);
        // Whole pixels cannot hit 9:16 exactly: 389 / 691 is 0.56295 against 0.5625, well within
        // the tolerance.
        EXPECT_NEAR(double(w.w) / w.h, 9.0 / 16, 0.002);
    }
}

// A window asked for by size keeps it when it fits the usable area; a larger one becomes
// the largest of its shape that fits, centred, and never loses a side to rounding.
TEST(AskedWindow, ReducedToTheUsableAreaKeepingItsShape) {
    // Both sides shrink by one factor and fractions are cut: 1367 x 768 becomes 1366 wide and
    // 767.4, so 767, high. 16384 x 1 would be 0.08 high and is raised to 1. The middle is taken
    // within the usable area and its corner added, so 1000 x 2000 on the second display starts at
    // 1920 + (1080 - 946) / 2 = 1987.
    const struct {
        int w, h;
        engine::WindowRect usable, window;
        bool reduced;
    } cases[] = {
        {600, 400, {0, 0, 1366, 768}, {383, 184, 600, 400}, false},
        {1366, 768, {0, 0, 1366, 768}, {0, 0, 1366, 768}, false},  // exactly the area
        {1367, 768, {0, 0, 1366, 768}, {0, 0, 1366, 767}, true},   // one pixel too wide
        {16384, 16384, {0, 0, 1366, 768}, {299, 0, 768, 768}, true},
        {3000, 1000, {0, 0, 1366, 768}, {0, 156, 1366, 455}, true},
        {1000, 2000, {1920, 27, 1080, 1893}, {1987, 27, 946, 1893}, true},  // a second display
        {16384, 1, {0, 0, 1366, 768}, {0, 383, 1366, 1}, true},             // never a side of 0
    };
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so the check fails if askedWindowIn() leaves
        // the flag unwritten.
        bool reduced = !c.reduced;
        const engine::WindowRect w = engine::askedWindowIn(c.w, c.h, c.usable, reduced);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(reduced, c.reduced) << what;
        EXPECT_EQ(w.x, c.window.x) << what;
        EXPECT_EQ(w.y, c.window.y) << what;
        EXPECT_EQ(w.w, c.window.w) << what;
        EXPECT_EQ(w.h, c.window.h) << what;
        EXPECT_LE(w.w, c.usable.w) << what;
        EXPECT_LE(w.h, c.usable.h) << what;
    }
}

TEST(FileArea, TheDataFolderIsMadeAndEndsInASlash) {
    const auto root = sdl_test::tempDir("area");
    // One folder is given without a slash at its end and two levels deep, the other with a slash;
    // neither exists yet.
    for (const std::string& given : {(root / "a" / "b").string(), (root / "c").string() + "/"}) {
        engine::Log log;
        log.toStderr(false);
        engine::SdlOptions options;
        options.headless = true;
        options.assetDir = PETALS_ASSET_DIR;
        options.dataDir = given;
        engine::SdlPlatform platform(options);
        ASSERT_TRUE(platform.init(log));
        const std::string area = platform.fileArea();
        EXPECT_TRUE(std::filesystem::is_directory(area)) << area;
        EXPECT_EQ(area.back(), '/');
        // The closing slash may be added only where it is missing, or the second folder would end
        // in two.
        EXPECT_EQ(area.find("//"), std::string::npos) << area;
    }
    std::filesystem::remove_all(root);
}

// Other programs (the picture viewer of a desktop share) are handed file:// addresses
// of the file area, and "file://w2/share.png" would name a host "w2".
TEST(FileArea, ARelativeDataFolderBecomesAbsolute) {
    // The expected paths are built from this root, while fileAreaFor() starts from the working
    // folder, which the system reports with links resolved. canonical() makes the two agree if the
    // temporary folder is reached through a link.
    const auto root = std::filesystem::canonical(sdl_test::tempDir("relative"));
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(root);
    std::string problem;
    const std::string plain = engine::fileAreaFor("w2", problem);
    const std::string dotted = engine::fileAreaFor("./w2/", problem);
    // Checked here because the next call writes to the same string and is meant to fill it.
    EXPECT_TRUE(problem.empty()) << problem;
    { std::ofstream("a_file") << "x"; }
    // `a_file` is a plain file, so no folder can be made below it. The problem is reported, yet
    // the absolute path still comes back.
    const std::string unmakeable = engine::fileAreaFor("a_file/area", problem);
    // The working folder belongs to the whole process, so it is put back before the results are
    // compared.
    std::filesystem::current_path(before);
    EXPECT_EQ(plain, root.string() + "/w2/");
    EXPECT_EQ(dotted, plain);
    EXPECT_EQ(unmakeable, root.string() + "/a_file/area/");
    EXPECT_FALSE(problem.empty());
    // The absolute path brings its own leading slash, which makes three in a row and leaves the
    // host part empty.
    EXPECT_EQ(engine::fileAddress(plain + "share.png"),
              "file://" + root.string() + "/w2/share.png");
    std::filesystem::remove_all(root);
}

TEST(FileArea, WithoutADataFolderItIsThePreferenceFolder) {
    const auto root = sdl_test::tempDir("xdg");
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv() may no longer hold the old value after
    // setenv().
    const std::string saved = before ? before : "";
    // On Linux, SDL puts its preference folder under this variable, so the test does not touch the
    // user's real one.
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    {
        // This block ends the platform and its log before the variable is restored and the folder
        // deleted.
        engine::Log log;
        log.toStderr(false);
        engine::SdlOptions options;
        options.headless = true;
        options.assetDir = PETALS_ASSET_DIR;
        engine::SdlPlatform platform(options);
        ASSERT_TRUE(platform.init(log));
        EXPECT_EQ(platform.fileArea(), root.string() + "/petals/petals/");
        EXPECT_TRUE(std::filesystem::is_directory(platform.fileArea()));
    }
    // A variable that was not set before is removed again, since set but empty is not the same as
    // unset.
    if (before)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(root);
}

TEST(PlatformInit, FailuresAreLoggedAndReturnFalse) {
    engine::Log log;
    // Turns off only the printing; the lines are still kept for take().
    log.toStderr(false);
    engine::SdlOptions options;
    options.headless = true;
    // Only the width is spoilt. The height keeps its default of 960, which is why the log line
    // must hold "0x960".
    options.windowW = 0;
    engine::SdlPlatform platform(options);
    EXPECT_FALSE(platform.init(log));
    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("0x960"), std::string::npos);
    // Still safe to ask and to draw into: nothing happens.
    EXPECT_EQ(platform.screen().captureSurface(0, 0, 10, 10, "s", 0, 0), nullptr);
    // After a failed init() there is no window or audio device behind these calls; the test passes
    // if they return without a crash.
    platform.audio().play("snd_click", 0, false);
    platform.beginFrame({0, 0, 800, 1280}, engine::Colour::black());
    platform.canvas().fillRect(0, 0, 10, 10, engine::Colour::white(), 1);
    platform.endFrame();
}

TEST(PlatformInit, MissingAssetsAreLoggedButTheRunGoesOn) {
    engine::Log log;
    log.toStderr(false);
    engine::SdlOptions options;
    options.headless = true;
    // Missing assets, unlike a bad window size, do not stop init(): it returns true with an empty
    // sprite list and log lines naming what is lacking.
    options.assetDir = "/nonexistent/assets";
    options.dataDir = sdl_test::tempDir("data").string();
    engine::SdlPlatform platform(options);
    ASSERT_TRUE(platform.init(log));
    EXPECT_TRUE(platform.sprites().names().empty());
    const std::vector<std::string> lines = log.take();
    // Looks for the words in any line, so neither the order of the lines nor other messages
    // matter.
    auto mentions = [&](const char* what) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(what) != l.npos; });
    };
    EXPECT_TRUE(mentions("no sprites"));
    EXPECT_TRUE(mentions("no fonts"));
    std::filesystem::remove_all(options.dataDir);
}

// A windowed run where no display exists: SDL's dummy driver stands in for one, which
// has no accelerated renderer, so the software fallback is taken.
TEST(Windowed, FallsBackToSoftwareAndReportsTheRealSystem) {
    // The hints must be set before init(), as SDL reads them when it starts video and audio.
    // Override priority makes them win over environment variables.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    engine::Log log;
    log.toStderr(false);
    engine::SdlOptions options;
    options.system = SystemKind::Ios;  // a headless-only option: ignored here
    options.deviceKind = 3;
    options.assetDir = PETALS_ASSET_DIR;
    options.dataDir = sdl_test::tempDir("data").string();
    engine::SdlPlatform platform(options);
    ASSERT_TRUE(platform.init(log));
    // `headless` was left off, so the system comes from the platform itself, not from the options;
    // the device kind of 3 is dropped in the same way.
    EXPECT_EQ(platform.system(), SystemKind::Other);  // these tests run on Linux
    EXPECT_EQ(platform.deviceKind(), 0);
    EXPECT_EQ(platform.windowSize().w, 540);
    EXPECT_EQ(platform.displaySize().h, platform.windowSize().h);
    // The device opens once the first frame is up; until then a recorder stands in, and
    // what it was asked to play goes on on the device.
    ASSERT_NE(platform.recorder(), nullptr);
    // Asked for while only the recorder is there. It is never played again below, so isPlaying()
    // after finishStarting() shows that the sound was carried over to the device.
    platform.audio().play("snd_rain", 1, true);
    platform.beginFrame({0, 0, 800, 1280}, engine::Colour::black());
    platform.endFrame();
    // Comes after a complete frame on purpose: this call swaps the recorder for the real device,
    // and recorder() is null from then on.
    platform.finishStarting();
    EXPECT_EQ(platform.recorder(), nullptr);  // the dummy audio device opened
    EXPECT_TRUE(platform.audio().isPlaying("snd_rain"));
    // A sound first asked for after the swap goes straight to the device, with nothing to carry
    // over.
    platform.audio().play("snd_click", 0, false);
    EXPECT_TRUE(platform.audio().isPlaying("snd_click"));
    std::filesystem::remove_all(options.dataDir);
}

}  // namespace
