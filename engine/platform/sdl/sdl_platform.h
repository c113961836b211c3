// SdlPlatform: the real device on SDL2. A window with a renderer, the render surface
// and its presentation (SdlScreen), the canvas (SdlCanvas) with the fonts, the sprites
// with their textures, SDL_mixer sound, the pointer and keys, addresses and the file
// area. HTTP, the share sheet and the ads extension are the host's (host.h: the
// desktop's or the browser's); HTTP is real in both ways to run (a network is no device
// to fake), and so is the ads extension's connectivity query; the dialogs are drawn.
//
// Two ways to run:
// - Windowed: a resizable window "Petals" with the flower as its icon, of windowW x
//   windowH but never larger than a real display's usable area (a larger one keeps its
//   shape and the log says so), or, with fitDisplay, a 9:16 window as large as fits 90 % of that
//   area, centred on it; an accelerated renderer with vsync (software when that
//   cannot be had; the log names the one chosen), SDL_mixer sound from the second frame
//   on (a sound recorder, and one warning, when no audio device opens). F11 and
//   Alt+Enter toggle desktop fullscreen. SDL's own messages and the sound library's go to
//   the log, never to the terminal. system() is the real operating system. On a desktop the
//   game's display IS its window, so displaySize() is the window's current size; on a
//   phone it is the display mode's size. deviceKind() is 0 (desktops have no kinds).
// - Headless: SDL's dummy video driver, a software renderer without vsync (it still
//   draws into the render surface, so captures work), no audio device: a
//   RecordingAudio that knows each sound's length from its WAV file. windowSize() and
//   displaySize() are windowW x windowH; system() and deviceKind() are the options'.
//
// The run loop, in the order the world expects:
//
//   engine::SdlPlatform platform(options);
//   if (!platform.init(log)) return 1;
//   engine::World world(log, random, platform.sprites(), platform);
//   engine::FrameInput input;
//   for (;;) {
//       engine::FrameEvents events;
//       platform.pollEvents(events);          // a script adds its events here too,
//                                             // placed with platform.roomToWindow()
//       if (events.quit) break;
//       input = engine::foldFrameInput(events, input, platform.windowSize(),
//                                      platform.screen().surfaceSize(), world.view());
//       world.runFrame(input);
//       platform.audio().tick();              // the recorder counts frames
//       platform.beginFrame(world.view(), backgroundColour);
//       world.draw(platform.canvas());
//       platform.endFrame();                  // waits for vsync when windowed
//       platform.finishStarting();            // once the first frame is up: sound, HTTP
//   }
//
// One SdlPlatform at a time per process (it starts and ends SDL). Sprites made by
// captureSurface() hold textures of this renderer: let them go before the platform.
#pragma once

#include <memory>
#include <string>

#include "engine/core/colour.h"
#include "engine/core/log.h"
#include "engine/core/room.h"
#include "engine/gfx/screen_mapping.h"
#include "engine/platform/platform.h"
#include "engine/platform/recording_services.h"
#include "engine/platform/sdl/frame_events.h"
#include "engine/platform/sdl/sdl_input.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class HostHttp;
class FontBank;
class RecordingAudio;
class SdlCanvas;
class SdlScreen;
class SpriteBank;

struct SdlOptions {
    bool headless = false;
    int windowW = 540, windowH = 960;
    SystemKind system = SystemKind::Other;  // what a headless run presents itself as
    int deviceKind = 0;                     // the device kind code a headless run reports
    std::string dataDir;   // the file area; empty: SDL's per-user preference folder
    std::string fileArea;  // the file area already worked out from dataDir (fileAreaFor)
    std::string assetDir;  // holds sprites/, fonts/, sounds/ and icon/
    std::string title = "Petals";
    bool fitDisplay = false;  // windowed: size the window to the display, not windowW x windowH
    bool launch = true;       // hand addresses to the system (windowed runs only)
    // Windowed: frames are presented. Off, the window keeps each frame as painted, for a
    // test to read back (a presented window's pixels cannot be read reliably).
    bool present = true;
};

// A window rectangle in screen pixels.
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The default window: portrait 9:16, as large as fits within 90 % of `usable` (the
// display's usable area), centred on it.
WindowRect portraitWindowIn(WindowRect usable);

// A window asked for as w x h on a display whose usable area is `usable`: that size when
// it fits; otherwise the largest of the same shape that does, centred on the area.
// `reduced` says which.
WindowRect askedWindowIn(int w, int h, WindowRect usable, bool& reduced);

// The system's file area for `dataDir` (made if missing), or SDL's per-user preference
// folder for the game when it is empty, as an absolute path ending in '/'; the current
// folder, with the reason in `problem`, when neither can be had. Needs no SDL_Init.
std::string fileAreaFor(const std::string& dataDir, std::string& problem);

class SdlPlatform : public Platform {
public:
    explicit SdlPlatform(SdlOptions options);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Starts SDL, opens the window, renderer, surface, fonts and sprites (and, headless,
    // the sound recorder); false with the reason in `log` when the run cannot go on (no
    // video, no renderer, no render surface). Call once.
    bool init(Log& log);
    // What the first frame does not need, done once it is on screen: a windowed run
    // opens its sound device (a recorder until then; missing sound falls back to it),
    // HTTP transfers asked for so far start, and the textures not drawn yet are made. Once, after
    // the first presented frame (later calls do nothing).
    void finishStarting();

    SystemKind system() const override;
    int deviceKind() const override;
    Size windowSize() const override;
    Size displaySize() const override;
    Audio& audio() override { return *audio_; }
    Screen& screen() override;
    Dialogs& dialogs() override { return dialogs_; }
    QueuedDialogs& questions() { return dialogs_; }
    ShareSheet& share() override { return *share_; }
    Http& http() override;
    AdsExtension& ads() override { return *ads_; }
    std::string fileArea() const override { return fileArea_; }
    // Turns SDL's text input on or off (the system's input method follows it).
    void setTextInput(bool on) override;
    // Delivers the transfers that have finished (pictures into the sprite bank first),
    // then hands over the inbox.
    std::vector<AsyncEvent> takeAsync() override;

    // Adds the device's events since the last call to `out`; F11 and Alt+Enter are
    // handled here (fullscreen) and reach the game only as the resize they cause.
    void pollEvents(FrameEvents& out);
    // Switches the window between desktop fullscreen and its window size.
    void toggleFullscreen();
    // Whether the window is fullscreen now.
    bool fullscreen() const;
    // Starts a frame: binds and clears the render surface; the canvas draws through
    // `view`.
    void beginFrame(Camera view, Colour clear);
    // Ends the frame: the surface, letterboxed into the window, is presented.
    void endFrame();

    // Window pixels to room units through the current surface and `view`, and back.
    Point windowToRoom(double px, double py, Camera view) const;
    Point roomToWindow(double x, double y, Camera view) const;

    SdlCanvas& canvas() { return *canvas_; }
    SdlScreen& sdlScreen() { return *screen_; }
    SpriteBank& sprites() { return *sprites_; }
    FontBank& fonts() { return *fonts_; }
    // Opens `file` at `pointSize` as font `name`; see FontBank.
    bool loadFont(const std::string& name, const std::string& file, int pointSize);
    // The sound recorder when sound is recorded (headless, a window's first frame, or no
    // device), else null.
    RecordingAudio* recorder() { return recorder_; }
    bool headless() const { return options_.headless; }
    const SdlOptions& options() const { return options_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The renderer's name as SDL gives it ("opengl", "software", ...); empty before init.
    const std::string& rendererName() const { return rendererName_; }
    SDL_Window* window() const { return window_; }

protected:
    // A windowed run hands the address to the host's opener (on a desktop its output
    // goes to the log file, never the terminal); headless runs and runs with `launch`
    // off only record it.
    void launch(const std::string& address) override;

private:
    bool openRenderer();
    void setIcon();
    void openSound();
    void openFileArea();
    void loadFonts();
    void shutdown();

    SdlOptions options_;
    Log quiet_;  // used until init() is given the real log
    Log* log_ = &quiet_;
    bool sdlStarted_ = false, imageStarted_ = false, finishedStarting_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlScreen> screen_;
    std::unique_ptr<FontBank> fonts_;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<SpriteBank> sprites_;
    std::unique_ptr<Audio> audio_;
    RecordingAudio* recorder_ = nullptr;  // audio_ when it is a recorder
    QueuedDialogs dialogs_{*this};
    std::unique_ptr<ShareSheet> share_;  // the host's (see host.h)
    std::unique_ptr<HostHttp> http_;     // before sprites_ goes: it delivers into the bank
    std::unique_ptr<AdsExtension> ads_;
    SdlInput input_;
    std::string fileArea_ = "./";
    std::string rendererName_;
};

}  // namespace engine
