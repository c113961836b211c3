// SdlScreen: the render surface (a target texture) and its presentation.
//
// Every frame is drawn into the surface between beginFrame() and endFrame(); the
// surface is cleared only by beginFrame(), so between frames it still holds the frame
// drawn last, and captures made then (from a Step or an Alarm) read that frame.
// endFrame() scales the surface uniformly to fit the window, centres it on black bars
// and presents. Captures read surface pixels; the screenshot is the window as last
// presented (composed again from the surface, since a presented back buffer cannot be
// read back reliably).
//
// Every file written goes into the platform's journal (filesWritten). Failures return
// false or null and say why in the log.
//
// A PNG of a surface rectangle is encoded and written off the frame: the pixels are read
// at once (they are the frame drawn last), a worker encodes them into "<path>.part" and
// renames it into place, and the outcome is collected kWriteFrames frames later (at a
// beginFrame, waiting for the worker if it is still busy), when the journal or the log
// hears of it. Collecting on a frame count rather than when the worker is done keeps a
// headless run's dumps the same from run to run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "engine/gfx/screen_mapping.h"
#include "engine/platform/platform.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Thread;

namespace engine {

class Log;

class SdlScreen : public Screen {
public:
    static constexpr Size kInitialSurface{800, 1280};
    static constexpr int kMaxSide = 16384;  // longest side a render surface may have
    // Frames until a PNG written off the frame is collected.
    static constexpr int kWriteFrames = 30;

    // With `present` false (headless runs) endFrame() leaves the window alone: nobody
    // sees it, and the screenshot is composed from the surface anyway.
    SdlScreen(SDL_Renderer* renderer, Journal& journal, Log& log, bool present = true);
    ~SdlScreen() override;
    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

    // Makes the surface; false (logged) when the renderer cannot draw into textures.
    bool init(Size surface = kInitialSurface);

    Size surfaceSize() const override { return size_; }
    // Makes a new, black surface of w x h; sizes the renderer cannot hold are logged
    // and the old surface stays.
    void resizeSurface(int w, int h) override;

    // Collects the PNG writes that are due, then binds the surface as the drawing target
    // and clears it to `clear`.
    void beginFrame(Colour clear);
    // Unbinds the surface, draws it letterboxed into the window and presents (when
    // presenting).
    void endFrame();
    bool inFrame() const { return inFrame_; }

    // Where the surface is shown in the renderer's output, in output pixels.
    Letterbox letterbox() const;

    // Saves the window as it was last presented, at once.
    bool saveScreenshot(const std::string& path) override;
    // Reads the rectangle now and writes it off the frame (see above), every pixel of the
    // surface opaque; false (logged) when nothing could be read. An earlier write to the
    // same path is finished first, so the newer picture always wins.
    bool saveSurfacePng(int x, int y, int w, int h, const std::string& path) override;
    // Waits for every PNG still being written and collects it.
    void finishWrites();
    std::unique_ptr<Sprite> captureSurface(int x, int y, int w, int h, const std::string& name,
                                           double originX, double originY) override;
    // As captureSurface, but pixels of the rectangle's bottom-left colour become
    // transparent, with softened edges (a picture cut out of its background).
    std::unique_ptr<Sprite> captureSurfaceKeyed(int x, int y, int w, int h, const std::string& name,
                                                double originX, double originY) override;

    // A w x h copy of the surface rectangle at (x, y), SDL_PIXELFORMAT_RGBA32, freed by
    // the caller with SDL_FreeSurface; parts beyond the surface are transparent black.
    // Null (logged) on failure.
    SDL_Surface* readSurface(int x, int y, int w, int h);
    // The window as last presented, as an RGBA32 surface of the output size (caller
    // frees), or null.
    SDL_Surface* readWindow();

    SDL_Texture* texture() const { return texture_; }

private:
    SDL_Texture* makeTarget(int w, int h);
    Size outputSize() const;
    bool savePng(SDL_Surface* image, const std::string& path);
    // One PNG being written by an SDL thread (SDL frees what it keeps for its own
    // threads, such as the error text, when they end).
    struct PngJob {
        SDL_Surface* image;
        std::string path;
        std::string error;  // set by the thread; empty when written
    };
    struct PendingWrite {
        std::unique_ptr<PngJob> job;
        SDL_Thread* thread = nullptr;  // null once collected
        int framesLeft;
    };
    // Waits for the write's thread, if it still has one, and journals or logs the outcome.
    void collect(PendingWrite& write);
    // A one-frame sprite made from `image`, which it frees; null without an image.
    std::unique_ptr<Sprite> spriteOf(SDL_Surface* image, const std::string& name, double originX,
                                     double originY);

    SDL_Renderer* renderer_;
    Journal& journal_;
    Log& log_;
    SDL_Texture* texture_ = nullptr;
    Size size_{};
    bool present_;
    bool inFrame_ = false;
    std::vector<PendingWrite> writes_;
};

}  // namespace engine
