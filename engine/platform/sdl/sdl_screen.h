// SdlScreen: the render surface and the presentation of frames.
//
// The render surface has one pixel per room unit of the view (surfaceSize()), and every
// capture reads it: between frames it holds the frame drawn last, so captures made then
// (from a Step or an Alarm) read that frame. Every frame's draw commands are kept, and a
// capture draws them again, once, into a picture of room-unit pixels, every image sampled
// smoothly: it reads the same picture whichever way the frame reached the window.
// - A window smaller than the surface (the usual case): frames are drawn straight into
//   the window at its own scale, inside the letterboxed area; no surface pixels exist
//   until a capture asks for them.
// - A window as large as the surface or larger: frames are drawn into the surface (a
//   target texture), which endFrame() scales uniformly to fit the window, centres on
//   black bars and presents.
// On a software renderer still images keep their posed pixels from frame to frame (see
// PoseCache); on the others images of one texture are batched (see Painter).
// The screenshot is the window as last presented, composed again (a presented back
// buffer cannot be read back reliably).
//
// Every file written goes into the platform's journal (filesWritten). Failures return
// false or null and say why in the log.
//
// A PNG of a surface rectangle is encoded and written off the frame: the pixels are read
// at once (they are the frame drawn last), the host encodes them and writes the file
// (host::startPngWrite; on a desktop a worker, png_file.h: aside under a fresh name,
// flushed, renamed into place), and the outcome is collected kWriteFrames frames later
// (at a beginFrame, waiting for the worker if it is still busy), when the journal or the
// log hears of it. Collecting on a frame count rather than when the worker is done keeps
// a headless run's dumps the same from run to run. A host that cannot wait (a browser)
// collects it at the first beginFrame from then on that finds it done, and writes the
// screenshot that way too, from the next frame on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL_rect.h>

#include "engine/core/colour.h"
#include "engine/core/room.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/screen_mapping.h"
#include "engine/platform/platform.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Log;
class PngWrite;

class SdlScreen : public Screen, public DrawSink {
public:
    static constexpr Size kInitialSurface{800, 1280};
    static constexpr int kMaxSide = 16384;  // longest side a render surface may have
    // Frames until a PNG written off the frame is collected.
    static constexpr int kWriteFrames = 30;

    // With `present` false (headless runs) endFrame() leaves the window alone: nobody
    // sees it, and the screenshot is composed again anyway.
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

    // The view the next frame is drawn through: it fills the whole surface.
    void useView(Camera view) { view_ = view; }
    // Collects the PNG writes that are due, then starts a frame cleared to `clear`; draw
    // commands go into it until endFrame().
    void beginFrame(Colour clear);
    // Ends the frame and presents it (when presenting).
    void endFrame();
    bool inFrame() const { return inFrame_; }
    // Paints a command into the frame under way; outside a frame it is dropped.
    void draw(DrawCommand command) override;

    // Frames go straight into the window at any scale, larger than the surface too.
    void drawStraightAtAnyScale(bool on) { straightAlways_ = on; }
    // Whether the last frame was drawn straight into the window (see above).
    bool drawsToWindow() const { return direct_; }
    // Where the surface is shown in the renderer's output, in output pixels.
    Letterbox letterbox() const;
    Painter& painter() { return painter_; }

    // Saves the window as it was last presented, at once.
    bool saveScreenshot(const std::string& path) override;
    // Reads the rectangle now and writes it off the frame (see above), every pixel of the
    // surface opaque; false (logged) when nothing could be read. An earlier write to the
    // same path is finished first, so the newer picture always wins.
    bool saveSurfacePng(int x, int y, int w, int h, const std::string& path) override;
    // Waits for every PNG still being written and collects it.
    void finishWrites();
    bool finishWriting(const std::string& path) override;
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
    // The renderer's output as drawn so far, unpresented (caller frees), or null; only
    // a window that has not been presented since (headless runs) still holds the frame.
    SDL_Surface* readOutput();

private:
    bool sizeFits(int w, int h) const;
    SDL_Texture* makeTarget(int w, int h);
    Size outputSize() const;
    // The window map and letterboxed area for an output of `out` pixels.
    PixelMap windowMap(Size out, SDL_Rect& area) const;
    // Clears the output to `clear` and clips drawing to the letterboxed area.
    void startWindow(Size out, Colour clear);
    // Blacks out what lies outside the letterboxed area.
    void blackBars(Size out);
    // The room-unit picture of the last frame, drawn again from its commands when needed.
    SDL_Texture* surfacePicture();
    // Lets the picture go (a new frame begins, or the surface changes).
    void dropPicture();
    // Paints the last frame's commands again through `map` into the bound target, every
    // image sampled smoothly.
    void paintAgain(const PixelMap& map);
    bool savePng(SDL_Surface* image, const std::string& path);
    // Starts writing `image` (taken) off the frame, collected `frames` frames on.
    bool startWrite(SDL_Surface* image, const std::string& path, int frames);
    struct PendingWrite {
        std::unique_ptr<PngWrite> write;  // null once collected
        std::string path;
        int framesLeft;
        bool failed = false;
    };
    // Waits for the write where the host can and, once it has ended, journals or logs the
    // outcome.
    void collect(PendingWrite& write);
    // Waits for the writes to `path` under way; false when the last of them failed.
    bool collectWritesTo(const std::string& path);
    // A one-frame sprite made from `image`, which it frees; null without an image or when
    // its texture cannot be made.
    std::unique_ptr<Sprite> spriteOf(SDL_Surface* image, const std::string& name, double originX,
                                     double originY);

    SDL_Renderer* renderer_;
    Journal& journal_;
    Log& log_;
    Painter painter_;
    SDL_Texture* target_ = nullptr;   // the surface drawn into, for a window larger than it
    SDL_Texture* picture_ = nullptr;  // the last frame drawn again for captures
    Size size_{};
    Camera view_{0, 0, double(kInitialSurface.w), double(kInitialSurface.h)};
    PixelMap map_;     // where the frame under way lands
    Size output_{};    // the window's pixels, as the frame under way found them
    SDL_Rect area_{};  // the letterboxed area of a frame drawn into the window
    DrawList list_;    // the commands of the last frame drawn into the window
    bool ready_ = false;
    bool present_;
    bool inFrame_ = false;
    bool direct_ = false;
    bool replayed_ = false;  // picture_ holds list_ drawn again
    bool straightAlways_ = false;
    std::vector<PendingWrite> writes_;
};

}  // namespace engine
