// The run-time assets: every sprite of the manifest, the sounds and the font load.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/gfx/baked_image.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/svg_check.h"
#include "engine/platform/sdl/sound_files.h"

namespace {

namespace fs = std::filesystem;

// The build defines this path, so the tests do not depend on the directory they are run from.
const fs::path kAssets = PETALS_ASSET_DIR;

// The sprite names of the manifest, in its order.
std::vector<std::string> manifestNames() {
    // Drops everything from a '#' and takes the first word left as the name, so blank and comment
    // lines give nothing. A missing file gives an empty list, which TheManifestNamesSprites turns
    // into a failure.
    std::ifstream in(kAssets / "sprites" / "manifest.txt");
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string name;
        if (fields >> name) names.push_back(name);
    }
    return names;
}

// The suite shares one bank and one log, because loading every sprite again for each test would be
// slow.
class Assets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        log_.toStderr(false);
        bank_ = new engine::SpriteBank();
        // Whatever loadAll complains of stays in log_ until a test takes it.
        bank_->loadAll(kAssets.string(), log_);
    }
    static void TearDownTestSuite() {
        delete bank_;
        bank_ = nullptr;
    }
    static engine::Log log_;
    static engine::SpriteBank* bank_;
};
engine::Log Assets::log_;
engine::SpriteBank* Assets::bank_ = nullptr;

TEST_F(Assets, TheManifestNamesSprites) {
    EXPECT_GT(manifestNames().size(), 0u);
    // An empty log shows that loadAll found nothing to report; the names alone would not.
    EXPECT_TRUE(log_.take().empty()) << "the manifest or a sprite had a problem";
}

TEST_F(Assets, EverySpriteOfTheManifestLoadsWithSolidFrames) {
    for (const std::string& name : manifestNames()) {
        const engine::Sprite* sprite = bank_->find(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_GE(sprite->frameCount(), 1) << name;
        // A frame passes if it is flagged solid as a whole or if its mask has at least one
        // non-zero entry. A frame with neither could never be hit.
        for (int k = 0; k < sprite->frameCount(); ++k) {
            const auto& mask = sprite->frame(k).mask;
            EXPECT_TRUE(sprite->frame(k).solid ||
                        std::any_of(mask.begin(), mask.end(), [](auto v) { return v != 0; }))
                << name << " frame " << k << " has nothing solid";
        }
    }
}

TEST_F(Assets, AllFramesOfASpriteHaveOneSize) {
    // The bank sizes a sprite by its first frame; read every file to see the others.
    for (const std::string& name : manifestNames()) {
        int w = -1, h = -1;
        for (int k = 0;; ++k) {
            const fs::path file = kAssets / "sprites" / name / (std::to_string(k) + ".svg");
            // Frames are numbered from 0 without gaps, so the first missing number ends the
            // sprite.
            if (!fs::exists(file)) break;
            SDL_Surface* s = IMG_Load(file.string().c_str());
            ASSERT_NE(s, nullptr) << file << ": " << IMG_GetError();
            // Frame 0 sets the size that the later frames are held to; it is compared with itself,
            // which does no harm.
            if (k == 0) w = s->w, h = s->h;
            EXPECT_EQ(s->w, w) << file;
            EXPECT_EQ(s->h, h) << file;
            SDL_FreeSurface(s);
        }
    }
}

// The build's baked images are the SVGs as SDL2_image rasterizes them now, to the last
// pixel, so masks, origins and pictures are what they would be without them.
TEST_F(Assets, EveryFrameHasABakedImageOfExactlyItsSvgsPixels) {
    int checked = 0;
    for (const std::string& name : manifestNames())
        for (int k = 0;; ++k) {
            const fs::path svg = kAssets / "sprites" / name / (std::to_string(k) + ".svg");
            if (!fs::exists(svg)) break;
            engine::BakedImage baked;
            std::string error;
            // The baked file sits beside its SVG with the extension changed: 0.svg goes with
            // 0.pxl.
            ASSERT_TRUE(
                engine::loadBaked(fs::path(svg).replace_extension(".pxl").string(), baked, error))
                << error;
            SDL_Surface* drawn = IMG_Load(svg.string().c_str());
            ASSERT_NE(drawn, nullptr) << svg;
            // RGBA32 means the bytes R, G, B, A in memory on any machine, the order that the
            // memcmp below needs.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(drawn);
            ASSERT_EQ(baked.w, rgba->w) << svg;
            ASSERT_EQ(baked.h, rgba->h) << svg;
            int differing = 0;
            // Rows are compared one by one because a surface may pad its rows (pitch above w * 4)
            // while the baked pixels are packed. The sum counts rows with a difference, not
            // pixels.
            for (int y = 0; y < rgba->h; ++y)
                differing +=
                    std::memcmp(baked.rgba.data() + std::size_t(y) * std::size_t(rgba->w) * 4,
                                static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                                std::size_t(rgba->w) * 4) != 0;
            EXPECT_EQ(differing, 0) << svg << ": rows that differ";
            SDL_FreeSurface(rgba);
            ++checked;
        }
    // Without this, an empty manifest or a wrong path would let the test pass without looking at a
    // single frame.
    EXPECT_GT(checked, 0);
}

// A build without its baked images would fall back on the SVGs, and the install check
// would then hold each to being whole XML: every one of ours is.
TEST_F(Assets, EverySvgFrameIsAWholeXmlDocument) {
    int checked = 0;
    for (const std::string& name : manifestNames())
        for (int k = 0;; ++k) {
            const fs::path svg = kAssets / "sprites" / name / (std::to_string(k) + ".svg");
            if (!fs::exists(svg)) break;
            std::string error;
            EXPECT_TRUE(engine::isWholeXml(svg.string(), error)) << svg << ": " << error;
            ++checked;
        }
    // As above, a run that found no frames must not count as a pass.
    EXPECT_GT(checked, 0);
}

// The other tests go from the manifest to the files; this one goes from the folders back to the
// manifest, and so finds art that nobody listed.
TEST_F(Assets, EverySpriteFolderIsInTheManifest) {
    const std::vector<std::string> listed = manifestNames();
    const std::set<std::string> names(listed.begin(), listed.end());
    // The set drops repeats, so a smaller size than the vector's means a name occurs twice.
    EXPECT_EQ(names.size(), listed.size()) << "a sprite is listed twice";
    for (const auto& entry : fs::directory_iterator(kAssets / "sprites")) {
        // The manifest itself lies in this directory, so plain files are passed over.
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(names.count(entry.path().filename().string()))
            << entry.path().filename() << " has art but no manifest line";
    }
}

TEST_F(Assets, TheSoundsLoad) {
    const std::string dir = (kAssets / "sounds").string();
    const std::vector<std::string> sounds = engine::soundNames(dir);
    // Each sound must be both listed by soundNames and readable as a WAV of more than zero frames;
    // a file that is there but empty or damaged fails the second check.
    for (const char* name : {"snd_click", "snd_fireworks", "snd_rain"}) {
        EXPECT_TRUE(std::find(sounds.begin(), sounds.end(), name) != sounds.end()) << name;
        EXPECT_GT(engine::wavLengthFrames(dir + "/" + name + ".wav", log_), 0) << name;
    }
}

// Opening the font proves the file is readable, and measuring a string proves it yields usable
// glyph sizes; neither needs a window or a renderer.
TEST_F(Assets, TheFontLoads) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont((kAssets / "fonts" / "font1.ttf").string().c_str(), 56);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "His or Her Name", &w, &h), 0);
    EXPECT_GT(w, 0);
    // The font has to be closed before TTF_Quit shuts the library down.
    TTF_CloseFont(font);
    TTF_Quit();
}

}  // namespace
