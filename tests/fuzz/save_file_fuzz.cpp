// Fuzz target: the save file's reader. The input is the whole file; load_data reads it
// into a world with a rate tracker. It must never crash, and what it takes must be
// writable again: a name it took is UTF-8, and the record written from the values read
// must read back to the same values.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/base64.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/null/null_platform.h"
#include "services/o_rate_init.h"
#include "services/save_file.h"
#include "shell/globals.h"

namespace {

struct Scene {
    Scene() {
        char pattern[] = "/tmp/petals-fuzz-XXXXXX";
        platform.fileArea_ = std::string(mkdtemp(pattern)) + "/";
        log.toStderr(false);
    }
    engine::Log log;
    engine::Random random{1};
    engine::SpriteBank sprites;
    engine::NullPlatform platform;
    engine::World world{log, random, sprites, platform};
    o_rate_init* tracker = world.create<o_rate_init>(0, 0);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene;
    engine::World& w = scene.world;
    o_rate_init* tracker = scene.tracker;
    tracker->rate_enabled = 1;
    tracker->rate_count = 0;
    globals(w) = Globals{};
    const std::string path = scene.platform.fileArea() + "KD_save.txt";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    load_data(w);
    scene.log.take();

    // Whatever was read is written and read again unchanged.
    const std::string record = save_record(w);
    const Globals before = globals(w);
    const int enabled = tracker->rate_enabled, count = tracker->rate_count;
    if (load_record(w, record) != 6) std::abort();
    const Globals& after = globals(w);
    if (after.playerName != before.playerName || after.music != before.music ||
        after.sound != before.sound || after.highScore != before.highScore ||
        tracker->rate_enabled != enabled || tracker->rate_count != count)
        std::abort();
    scene.log.take();
    return 0;
}
