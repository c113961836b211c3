// bare_sdl: the smallest SDL program that does what the game's window does, as the
// yardstick for the game's start-up and idle cost (tools/bench/startup.sh, idle.sh).
//
// It opens a window and a renderer the way the game does (resizable, accelerated with
// vsync, software when that cannot be had), and every frame clears one render target of
// the room's size, scales it into the window and presents, 60 times a second with one
// timed wait per frame. Nothing else: no art, fonts, sound or game.
//
//   bare_sdl [--window WxH] [--surface WxH] [--frames N]
//
// It prints "first frame presented after N ms" (from the start of main) when the first
// frame is on screen.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool parseSize(const char* text, int& w, int& h) {
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    int windowW = 540, windowH = 960, surfaceW = 800, surfaceH = 1422;
    long frames = 60;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (more && std::strcmp(argv[i], "--window") == 0 &&
            parseSize(argv[i + 1], windowW, windowH))
            ++i;
        else if (more && std::strcmp(argv[i], "--surface") == 0 &&
                 parseSize(argv[i + 1], surfaceW, surfaceH))
            ++i;
        else if (more && std::strcmp(argv[i], "--frames") == 0 &&
                 (frames = std::atol(argv[i + 1])) > 0)
            ++i;
        else {
            std::fprintf(stderr, "usage: bare_sdl [--window WxH] [--surface WxH] [--frames N]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window =
        SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW,
                         windowH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1,
                                    SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                        SDL_RENDERER_TARGETTEXTURE)
               : nullptr;
    if (window && !renderer)
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    SDL_Texture* target = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                       SDL_TEXTUREACCESS_TARGET, surfaceW, surfaceH)
                                   : nullptr;
    if (!target) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::fprintf(stderr, "renderer %s\n", info.name);

    const auto frameTime = std::chrono::nanoseconds(1'000'000'000 / 60);
    Clock::time_point next = Clock::now();
    bool running = true;
    for (long frame = 0; running && frame < frames; ++frame) {
        for (SDL_Event event; SDL_PollEvent(&event);)
            if (event.type == SDL_QUIT) running = false;
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 250, 240, 245, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        const double scale = std::min(double(outW) / surfaceW, double(outH) / surfaceH);
        const SDL_FRect dst{float((outW - surfaceW * scale) / 2),
                            float((outH - surfaceH * scale) / 2), float(surfaceW * scale),
                            float(surfaceH * scale)};
        SDL_RenderCopyF(renderer, target, nullptr, &dst);
        SDL_RenderPresent(renderer);
        if (frame == 0) {
            const std::chrono::duration<double, std::milli> took = Clock::now() - started;
            std::fprintf(stderr, "first frame presented after %d ms\n", int(took.count()));
        }
        if (frame + 1 == frames) break;  // a run of N frames ends with its last one
        next += frameTime;
        const Clock::time_point now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
