// The frame benchmarks' harness: the game as it runs, on the real SDL platform, and the
// same frames drawn again by plain SDL for comparison.
//
// BenchGame opens the platform the way the game does (a window of the default size, the
// renderer the device gives), so the engine's frame is measured on its real path: the
// render surface, the canvas, the presentation. Without a display the window is SDL's
// dummy one with the software renderer; with one (DISPLAY set and
// SDL_VIDEODRIVER=x11) it is a real window on whatever renderer SDL picks, for example
// SDL_RENDER_DRIVER=opengl (llvmpipe without a GPU) or SDL_RENDER_DRIVER=software with
// SDL_FRAMEBUFFER_ACCELERATION=0 (the pure CPU path).
//
// The plain-SDL side: a CallList records what the engine draws in a frame (sprites,
// text, rectangles, in order), and DirectDrawer draws those calls with nothing but SDL
// and SDL_ttf, as a hand-written game would: into a render target of the engine's own
// format and size or straight into the window, whichever the engine does, turned sprites
// with SDL_RenderCopyEx, lines of text rendered once and then copied, and presented.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace bench {

// Says why a benchmark cannot be set up, and ends the run.
[[noreturn]] void die(const std::string& why);

class BenchGame {
public:
    // Opens the platform at PETALS_BENCH_WINDOW (WxH, default 540x960); exits on failure.
    BenchGame();
    ~BenchGame();

    // A world with the game's rooms that starts in `room` with a name and a colour
    // chosen, seeded with `seed`, after the screen fitting has run.
    std::unique_ptr<engine::World> startGame(const std::string& room, std::uint64_t seed,
                                             engine::Random& random);
    // One engine frame of `world` drawn and presented, as the run loop does it.
    void drawEngine(engine::World& world);

    engine::SdlPlatform& platform() { return *platform_; }
    engine::Log& log() { return log_; }
    // Whether the engine draws its frames straight into the window.
    bool drawsToWindow();

private:
    engine::Log log_;
    std::unique_ptr<engine::SdlPlatform> platform_;
};

// The one platform every benchmark of the process draws on, opened at first use. One
// only: a platform that closes shuts SDL down under any other.
BenchGame& sharedGame();

// Everything drawn in one frame, with the sprites resolved, and text measured with the
// real fonts so the layout is the engine's.
class CallList : public engine::Canvas {
public:
    struct Call {
        enum class Kind { Sprite, Text, Rect } kind = Kind::Sprite;
        const engine::Sprite* sprite = nullptr;
        int frame = 0;
        double x = 0, y = 0, x2 = 0, y2 = 0, xscale = 1, yscale = 1, angle = 0;
        engine::Colour colour = engine::Colour::white();
        double alpha = 1;
        std::string text, font;
        engine::HAlign halign = engine::HAlign::Left;
    };

    explicit CallList(engine::Canvas& measure) : measure_(measure) {}
    // Clears the list and records what `world` draws in one frame.
    void record(engine::World& world);

    void drawSprite(const engine::Sprite& sprite, int frame, double x, double y, double xscale,
                    double yscale, double angle, engine::Colour blend, double alpha) override;
    void drawText(double x, double y, const std::string& text) override;
    engine::TextSize measureText(const std::string& text) override;
    void fillRect(double x1, double y1, double x2, double y2, engine::Colour colour,
                  double alpha) override;

    std::vector<Call> calls;
    engine::Camera view;

private:
    engine::Canvas& measure_;
};

// Draws a CallList with plain SDL the way the engine's screen does (straight into the
// window, or into a target of the surface's size that is then scaled) and presents it.
class DirectDrawer {
public:
    DirectDrawer(engine::SdlPlatform& platform) : platform_(platform) {}
    ~DirectDrawer();
    DirectDrawer(const DirectDrawer&) = delete;
    DirectDrawer& operator=(const DirectDrawer&) = delete;

    // One frame: clear, every call in order, presented; `toWindow` as the engine draws.
    void draw(const CallList& list, engine::Size surface, bool toWindow);
    // What a hand-written game does for a keyed thumbnail of the frame `last`: its calls
    // painted again at `scale` into a target the size of the surface rectangle `rect` at
    // that scale, read back, keyed out of the bottom-left colour and made a texture (the
    // drawer's, until the next thumbnail). The target and the pixels are kept from one
    // thumbnail to the next, as the engine keeps them; null when SDL fails.
    SDL_Texture* thumbnail(const CallList& last, engine::Size surface, SDL_Rect rect, double scale);
    // Draws `sprite` from `texture` (stretched to the sprite's size) from now on.
    void substitute(const engine::Sprite* sprite, SDL_Texture* texture) {
        substitutes_[sprite] = texture;
    }

private:
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    const Line& line(const std::string& font, const std::string& text);
    // Every call in order into the bound target, the view mapped by (kx, ky) and offset
    // by (ox, oy) pixels.
    void paint(const CallList& list, double kx, double ky, double ox, double oy);

    engine::SdlPlatform& platform_;
    SDL_Texture* target_ = nullptr;
    engine::Size size_{};
    std::map<std::string, Line> lines_;
    std::map<const engine::Sprite*, SDL_Texture*> substitutes_;
    SDL_Texture* thumbTarget_ = nullptr;
    SDL_Surface* thumbPixels_ = nullptr;
    SDL_Texture* thumb_ = nullptr;
};

}  // namespace bench
