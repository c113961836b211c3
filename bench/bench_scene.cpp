/*
 * Sets up the SDL objects and engine objects a frame benchmark draws with, and offers a plain SDL
 * sprite draw to compare with. The constructor leaves a started world with one room, or ends the
 * process if SDL cannot be set up. A measured frame then runs beginFrame, the drawing, and flush,
 * which share the one offscreen target.
 */
#include "bench/bench_scene.h"

#include <cstdio>
#include <cstdlib>

BenchScene::BenchScene() {
    // SDL reads this hint while the video subsystem starts, so it has to be set first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench: SDL_Init: %s\n", SDL_GetError());
        std::exit(1);
    }
    window = SDL_CreateWindow("bench", 0, 0, 800, 1280, SDL_WINDOW_HIDDEN);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 800, 1280);
    if (!window || !renderer || !target) {
        std::fprintf(stderr, "bench: SDL set-up failed: %s\n", SDL_GetError());
        std::exit(1);
    }
    log.toStderr(false);
    sprites.loadAll(PETALS_ASSET_DIR, renderer, log);
    fonts = std::make_unique<engine::FontBank>(std::string(PETALS_ASSET_DIR) + "/fonts", log);
    canvas = std::make_unique<engine::SdlCanvas>(renderer, *fonts, log);
    canvas->setView({0, 0, 800, 1280}, {800, 1280});
    world = std::make_unique<engine::World>(log, random, sprites, platform);
    // A world draws only once it is in a room.
    engine::Room room;
    room.name = "bench";
    world->addRoom(room);
    world->start();
}

BenchScene::~BenchScene() {
    // The engine objects go before the SDL ones, and the canvas before the font bank and renderer
    // it was built on.
    world.reset();
    canvas.reset();
    fonts.reset();
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // counted, so scenes may overlap
}

void BenchScene::beginFrame() {
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
}

void BenchScene::flush() {
    SDL_RenderFlush(renderer);
    // Reading one pixel forces a renderer that defers work to finish it.
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    // The read comes from the target beginFrame bound; 4 is the pitch, one row of one four-byte
    // pixel.
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
}

void drawDirect(SDL_Renderer* renderer, const engine::Sprite& sprite, int frame, double x, double y,
                double xscale, double yscale, double angle, engine::Colour blend, double alpha) {
    SDL_Texture* texture = sprite.frame(frame).texture;
    SDL_SetTextureColorMod(texture, blend.r, blend.g, blend.b);
    // The cast truncates, so 0.5 gives 127; alpha must lie in 0 to 1. Both mods stay on the
    // texture, hence setting them for each draw.
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha * 255));
    // With x 100, origin 16 and scale 0.5 the left edge is 92 and the pivot 8, so the origin lands
    // on 100 at any angle.
    const SDL_FRect dst{static_cast<float>(x - sprite.originX() * xscale),
                        static_cast<float>(y - sprite.originY() * yscale),
                        static_cast<float>(sprite.width() * xscale),
                        static_cast<float>(sprite.height() * yscale)};
    const SDL_FPoint pivot{static_cast<float>(sprite.originX() * xscale),
                           static_cast<float>(sprite.originY() * yscale)};
    // SDL turns clockwise for positive angles; the minus sign makes positive angles turn
    // counter-clockwise.
    SDL_RenderCopyExF(renderer, texture, nullptr, &dst, -angle, &pivot, SDL_FLIP_NONE);
}
