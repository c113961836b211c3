// Shared set-up for the frame benchmarks: SDL on its dummy video driver with a software
// renderer (the renderer this machine has), a render target the size of the room, the
// game's sprites, and a world on the null platform.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/font_bank.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/null/null_platform.h"

struct BenchScene {
    BenchScene();
    ~BenchScene();
    // Binds the render target and clears it.
    void beginFrame();
    // Makes SDL carry out every queued drawing command.
    void flush();

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
    engine::Log log;
    engine::Random random{12345};
    engine::SpriteBank sprites;
    engine::NullPlatform platform;
    std::unique_ptr<engine::FontBank> fonts;
    std::unique_ptr<engine::SdlCanvas> canvas;
    std::unique_ptr<engine::World> world;
};

// Draws one sprite frame through SDL alone, as a hand-written game would: tinted, faded,
// scaled and turned about its origin. The baseline the engine's drawing is measured against.
void drawDirect(SDL_Renderer* renderer, const engine::Sprite& sprite, int frame, double x, double y,
                double xscale, double yscale, double angle, engine::Colour blend, double alpha);
