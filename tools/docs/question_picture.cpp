// Makes the README's picture of the drawn rating question: a headless, seeded run of
// the real game grows a flower, the question is asked over it, and key S (the game's
// own screenshot) saves the window with the panel showing. The loop is the run loop's,
// less the script and the dump, with the same overlay in the same place.
// usage: question_picture OUT.png [WxH [NOTE]]   (default 540x960; with NOTE a note
// shows instead of the question)
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "app/overlay_look.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/platform/overlay/overlay.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "game/rooms.h"
#include "shell/run_options.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: question_picture OUT.png [WxH [NOTE]]\n");
        return 2;
    }
    const fs::path out = argv[1];
    int w = 540, h = 960;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "question_picture: bad window size %s\n", argv[2]);
        return 2;
    }
    const fs::path data = fs::temp_directory_path() /
                          ("petals_question_picture_" + std::to_string(std::random_device{}()));
    std::error_code error;
    fs::remove_all(data, error);

    engine::Log log;
    log.toStderr(false);  // kept, and printed only when no picture comes of the run
    const auto failed = [&log](const char* why) {
        for (const std::string& line : log.take()) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "question_picture: %s\n", why);
        return 1;
    };
    engine::SdlOptions device;
    device.headless = true;
    device.windowW = w, device.windowH = h;
    device.dataDir = data.string();
    device.assetDir = PETALS_BUILD_ASSETS;
    engine::SdlPlatform platform(device);
    if (!platform.init(log)) return failed("the device could not be started");
    engine::Random random(1);
    engine::World world(log, random, platform.sprites(), platform);
    RunOptions& run = world.state<RunOptions>();
    run.seed = 1;
    run.room = "flower";
    run.name = "ANNA";
    run.colour = engine::Colour::hex(0xE91E63);
    add_game_rooms(world);
    world.start();
    loadOverlayFonts(platform);
    engine::Overlay overlay(platform.dialogs(), platform.notices(), platform.canvas(),
                            overlayLook());

    constexpr long long kAsk = 200, kShoot = 230;  // the flower has bloomed by 200
    for (long long frame = 1; frame <= kShoot; ++frame) {
        engine::FrameInput input = world.input();
        input.pressed = input.released = false;
        input.keys.clear();
        if (frame == kShoot) input.keys.push_back(engine::Key::S);
        overlay.advance();
        world.runFrame(overlay.filter(input, world.view()));
        platform.audio().tick();
        if (frame == kAsk && argc > 3)
            platform.notify(argv[3]);
        else if (frame == kAsk)
            platform.dialogs().ask("If you like this app please rate us with 5 stars. Thanks!");
        platform.beginFrame(world.view(), engine::Colour::black());
        world.draw(platform.canvas());
        overlay.draw(platform.canvas(), world.view());
        platform.endFrame();
    }
    fs::path shot;
    for (const auto& entry : fs::directory_iterator(data, error))
        if (entry.path().extension() == ".png" && entry.path().filename() != "share.png")
            shot = entry.path();
    if (shot.empty()) return failed("no screenshot was saved");
    const bool copied = fs::copy_file(shot, out, fs::copy_options::overwrite_existing, error);
    const std::string why = "cannot write " + out.string() + ": " + error.message();
    fs::remove_all(data, error);
    if (!copied) return failed(why.c_str());
    std::printf("wrote %s\n", out.string().c_str());
    return 0;
}
