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
#pragma once

#include <memory>
#include <string>

#include "engine/core/colour.h"
#include "engine/gfx/screen_mapping.h"
#include "engine/platform/platform.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Log;

class SdlScreen : public Screen {
public:
    static constexpr Size kInitialSurface{800, 1280};
    static constexpr int kMaxSide = 16384;  // longest side a render surface may have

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

    // Binds the surface as the drawing target and clears it to `clear`.
    void beginFrame(Colour clear);
    // Unbinds the surface, draws it letterboxed into the window and presents (when
    // presenting).
    void endFrame();
    bool inFrame() const { return inFrame_; }

    // Where the surface is shown in the renderer's output, in output pixels.
    Letterbox letterbox() const;

    bool saveScreenshot(const std::string& path) override;
    bool saveSurfacePng(int x, int y, int w, int h, const std::string& path) override;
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
};

}  // namespace engine
