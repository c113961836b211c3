// Helpers for the SDL platform tests: a headless platform on the real assets, test
// sprites built from code, and pixel reads of the render surface.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/platform/sdl/sdl_screen.h"

namespace sdl_test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

// A fresh, empty folder under the system's temporary folder.
inline std::filesystem::path tempDir(const std::string& name) {
    static std::random_device seed;
    const auto dir =
        std::filesystem::temp_directory_path() / ("petals_" + name + "_" + std::to_string(seed()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// An RGBA surface of w x h whose pixel (x, y) is white and opaque where solid(x, y),
// transparent elsewhere. Freed by the caller.
inline SDL_Surface* makeSurface(int w, int h, const std::function<bool(int, int)>& solid) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const std::uint8_t v = solid(x, y) ? 255 : 0;
            p[0] = p[1] = p[2] = 255;
            p[3] = v;
        }
    return s;
}

// A one-frame sprite made from makeSurface(); with a renderer it gets a texture.
inline std::unique_ptr<engine::Sprite> makeSprite(const std::string& name, int w, int h, double ox,
                                                  double oy,
                                                  const std::function<bool(int, int)>& solid,
                                                  SDL_Renderer* renderer) {
    auto sprite = std::make_unique<engine::Sprite>(name, w, h, ox, oy);
    SDL_Surface* s = makeSurface(w, h, solid);
    sprite->addFrame(s, renderer);
    SDL_FreeSurface(s);
    return sprite;
}

inline Rgba pixelOf(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The pixels of a surface as RGBA32, row by row; the surface is freed.
inline std::vector<Uint32> pixelsOf(SDL_Surface* s) {
    std::vector<Uint32> out;
    if (!s) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch);
        out.insert(out.end(), row, row + rgba->w);
    }
    SDL_FreeSurface(rgba);
    return out;
}

// Pixels whose largest channel difference exceeds `tolerance`; a pixel one picture has
// and the other has not counts too.
inline int differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b,
                     int tolerance = 0) {
    int n = std::abs(int(a.size()) - int(b.size()));
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)) > tolerance) {
                ++n;
                break;
            }
    return n;
}

// A headless platform on the built assets, with a quiet log and its own data folder.
class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override { open({540, 960}); }
    void TearDown() override { close(); }

    // Starts the platform with a window of `window` pixels, after closing any other;
    // `windowed`, a real one on the display SDL is given, whose frames are painted but
    // never presented, so that each can be read back.
    void open(engine::Size window, bool windowed = false) {
        close();
        log.toStderr(false);
        engine::SdlOptions options;
        options.headless = !windowed;
        options.present = false;
        options.launch = false;
        options.windowW = window.w, options.windowH = window.h;
        options.assetDir = PETALS_ASSET_DIR;
        options.dataDir = tempDir("data").string();
        platform = std::make_unique<engine::SdlPlatform>(options);
        ASSERT_TRUE(platform->init(log));
    }
    void close() {
        const std::string data = platform ? platform->options().dataDir : "";
        platform.reset();
        if (!data.empty()) std::filesystem::remove_all(data);
    }

    // One pixel of the render surface as it stands.
    Rgba surfacePixel(int x, int y) {
        SDL_Surface* s = platform->sdlScreen().readSurface(x, y, 1, 1);
        if (!s) return {-1, -1, -1, -1};
        const Rgba out = pixelOf(s, 0, 0);
        SDL_FreeSurface(s);
        return out;
    }

    engine::Log log;
    std::unique_ptr<engine::SdlPlatform> platform;
};

}  // namespace sdl_test
