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
// PoseCache), and a frame is painted at its end, only where it differs from the frame
// before (FrameDiff): the window's pixels, or the surface's, stay from frame to frame
// there. On the others images of one texture are batched (see Painter), and a frame is
// painted as its commands come (the window's pixels do not stay once presented), but for
// a still beginning of frames, kept as a picture of the window (see KeptBeginning). Either
// way a frame whose first image is opaque and covers it (a background) is not cleared
// first.
// The screenshot is the window as last presented, composed again (a presented back
// buffer cannot be read back reliably).
//
// Every file written goes into the platform's journal (filesWritten). Failures return
// false or null and say why in the log.
//
// A capture paints the commands again only where its rectangle lies (through a viewport
// that puts the rectangle's corner at the target's), so it costs its own pixels.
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
//
// A keyed capture in steps (captureSurfaceKeyedInSteps) keeps the last frame's commands
// and, in the frame it is asked in, makes only a copy at the scale the picture is shown
// at (and no larger than the window shows it): shrunk from the window's pixels where the
// window holds that frame as painted (a software renderer's, between frames), else the
// commands that reach it painted again, into a target and an image kept from capture to
// capture. Where the capture was expected (expectCapture, in the frame before), that copy
// is made as that frame ends, before its present: whole where it is shrunk from the
// window; elsewhere painted again, so that the GPU draws it with the frame and the
// capture's frame only reads it back, with no wait for the GPU to draw it. The whole
// picture is made at the beginFrames after the next, one step each, none much more than a
// millisecond or two: the commands painted again in runs (on a software renderer, where
// painting is the frame's own work, of about kSoftwareStepPixels; elsewhere all at once),
// then a band of kRows rows at a time read back (with a row each side, so that the
// keying's softened edge is the whole picture's), keyed and loaded into a texture, which
// the sprite takes from then on. The steps depend only on the commands and the rectangle,
// so a run's frames are the same whatever the machine's speed. A PNG of the same rectangle
// asked for in the capture's frame gets the same pixels band by band
// (host::startPngStream), so the whole picture is never held in memory beside its texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <SDL_rect.h>

#include "engine/core/colour.h"
#include "engine/core/room.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/frame_diff.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/screen_mapping.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/kept_beginning.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Log;
struct LateTexture;
class PngStream;
class PngWrite;

class SdlScreen : public Screen, public DrawSink {
public:
    static constexpr Size kInitialSurface{800, 1280};
    static constexpr int kMaxSide = 16384;  // longest side a render surface may have
    // Frames until a PNG written off the frame is collected.
    static constexpr int kWriteFrames = 30;
    // How much a step of a keyed capture paints on a software renderer, in pixels (about
    // a millisecond for every 300,000 here); one command more than that is a step alone.
    static constexpr double kSoftwareStepPixels = 6e5;
    // Rows a step of a keyed capture reads back, keys and loads into its texture.
    static constexpr int kRows = 64;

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
    // Whether frames are painted only where they changed (a software renderer's).
    bool paintsChanges() const { return incremental_; }
    // Turns that off or back on (off: every frame is painted whole, as a GPU's is).
    void paintChanges(bool on);
    // Turns the kept still beginning of frames painted as they come into the window on
    // (as it starts) or off (off: every command is painted).
    void keepStillBeginnings(bool on);
    const KeptBeginning& keptBeginning() const { return kept_; }
    // Pixels painted in the last frame, and in the last frame painted whole.
    long long paintedPixels() const { return paintedPixels_; }
    // Where the surface is shown in the renderer's output, in output pixels.
    Letterbox letterbox() const;
    Painter& painter() { return painter_; }
    // Lets go of the textures no sprite holds any more (a room's background, once the
    // next room's is read) that the last frame's commands and the caches still keep; on a
    // software renderer the frame under way is then painted whole.
    void letUnheldTexturesGo();
    // The renderer lost what its target textures held (SDL's targets reset; a device reset
    // loses them too): the kept picture, the posed images and the scaled copies are made
    // again, and a frame painted in part is painted whole.
    void targetsLost();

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
    // See above; with `shownScale` 1 or more it is captureSurfaceKeyed, whole at once.
    std::unique_ptr<Sprite> captureSurfaceKeyedInSteps(int x, int y, int w, int h,
                                                       const std::string& name, double originX,
                                                       double originY, double shownScale) override;
    // See above: the copy is made as the frame drawn next ends, before its present. Shrunk
    // from the window (a software renderer's), it is made whole then; painted again, it
    // is drawn with that frame, and the capture only reads it back.
    void expectCapture(int x, int y, int w, int h, double shownScale) override;
    // Whether the copy expected is painted, waiting for its capture.
    bool expectedCopyReady() const {
        return expected_.frame == frameCount_ && (expected_.painted || expected_.keyed);
    }
    // Whether a keyed capture in steps is still on its way to the whole picture.
    bool capturing() const { return !captures_.empty(); }
    // Makes every keyed capture in steps whole now.
    void finishCaptures();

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
    // What frames are painted into, as it stands (caller frees), or null: that output when
    // they go straight to the window, else the surface's own target, not drawn again.
    SDL_Surface* readPainted();

private:
    bool sizeFits(int w, int h) const;
    // A target of w x h in `format` (ARGB8888 unless said), cleared to black unless
    // `black` is false (the caller paints it whole); null (logged) when it cannot be made.
    SDL_Texture* makeTarget(int w, int h, bool black = true, std::uint32_t format = 0);
    Size outputSize() const;
    // The pixels of `target` (null: the window's output) of `size`, or null.
    SDL_Surface* readTarget(SDL_Texture* target, Size size);
    // The window map and letterboxed area for an output of `out` pixels.
    PixelMap windowMap(Size out, SDL_Rect& area) const;
    // Readies the output for a frame (cleared with its first command, or painted at its
    // end) and clips drawing to the letterboxed area.
    void startWindow(Size out);
    // Paints `command` into the frame under way, clearing the target first when due.
    void paintNow(const DrawCommand& command);
    // The commands held for the kept beginning so far: its picture copied when it stands
    // for all of them, else they are painted.
    void letHeldGo();
    // Paints the frame's commands, where they differ from the last frame's or everywhere
    // (see above); the target and clip are bound.
    void paintFrame();
    // Paints the commands of list_ that reach `rect`, from the last that covers it on
    // (the frame's colour first when none does).
    void paintArea(const SDL_Rect& rect);
    // Clears the bound target to the frame's colour.
    void clearTarget();
    // Blacks out what lies outside the letterboxed area.
    void blackBars(Size out);
    // The room-unit picture of the last frame, drawn again from its commands when needed.
    SDL_Texture* surfacePicture();
    // Lets the picture go (a new frame begins, or the surface changes).
    void dropPicture();
    // Paints the commands `first` to `last` of `list` again through `map` into the bound
    // target, every image sampled smoothly; with `within`, only what reaches that rectangle.
    void paintAgain(const DrawList& list, const PixelMap& map, const SDL_Rect* within = nullptr,
                    std::size_t first = 0, std::size_t last = SIZE_MAX);
    // The rectangle of the surface a target for painting `part` of it again covers: the
    // part, or on a software renderer also the whole of the upright scaled images that
    // reach it, which that renderer scales only where they lie inside their target.
    SDL_Rect canvasFor(const DrawList& list, Camera view, SDL_Rect part) const;
    // Paints the commands `first` to `last` of `list` (drawn through `view` on a surface of
    // `surface`) that reach `part` of that surface into `target`, which covers `canvas` of
    // it. `clear` first clears the target to the list's colour.
    bool paintPart(SDL_Texture* target, const DrawList& list, Camera view, Size surface,
                   SDL_Rect part, SDL_Rect canvas, bool clear, std::size_t first = 0,
                   std::size_t last = SIZE_MAX);
    // Reads `from` (target pixels) out of `target` into `image` (in its format) at (dx, dy).
    bool readPart(SDL_Texture* target, SDL_Rect from, SDL_Surface* image, int dx, int dy);
    bool savePng(SDL_Surface* image, const std::string& path);
    // Starts writing `image` (taken) off the frame, collected `frames` frames on.
    bool startWrite(SDL_Surface* image, const std::string& path, int frames);
    // Gives the full alpha of the surface to the `opaque` part of a picture read from it.
    static void makeOpaque(SDL_Surface* image, SDL_Rect opaque);
    struct Capture;
    struct PendingWrite {
        std::unique_ptr<PngWrite> write;  // null before it starts and once collected
        std::string path;
        int framesLeft;
        std::string error;           // why it failed, once it has
        Capture* capture = nullptr;  // the capture in steps whose pixels it waits for
        SDL_Rect opaque{};           // the part of those pixels on the surface
        bool done = false;           // collected
    };
    // A keyed capture in steps, on its way to the whole picture.
    struct Capture {
        DrawList list;  // the frame captured, until it has been painted again
        Camera view;
        Size surface;
        SDL_Rect rect{}, part{};  // the rectangle asked for, and its part on the surface
        SDL_Rect canvas{};        // what its target covers (canvasFor)
        bool onSurface = false;
        long long frame = 0;  // frameCount_ when it was asked for
        std::weak_ptr<LateTexture> late;
        std::vector<std::size_t> runs;      // where each step's run of commands ends
        SDL_Texture* target = nullptr;      // the part, painted run by run
        bool keepTarget = false;            // the target becomes the picture's texture
        SDL_Texture* picture = nullptr;     // the whole picture, loaded band by band
        Colour key;                         // the picture's bottom-left colour, keyed out
        std::vector<std::uint8_t> band;     // a band read back, with a row each side
        std::vector<std::uint8_t> lastRow;  // the last row of the band before
        PngStream* png = nullptr;           // the PNG fed band by band (its write's)
        SDL_Rect pngOpaque{};               // the part of the PNG made opaque
        enum class Phase { Paint, Bands, Done } phase = Phase::Paint;
        std::size_t step = 0;  // the run painted next, or the first row of the next band
        Capture() = default;
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        ~Capture();
    };
    // Waits for the write where the host can (first making whole the capture that feeds
    // it) and, once it has ended, journals or logs the outcome.
    void collect(PendingWrite& write);
    // Starts the host writing `image` (then taken) for `write`; false, with the image
    // still the caller's, when no worker can be had.
    bool startWriting(PendingWrite& write, SDL_Surface* image);
    // The first copy of a keyed capture in steps of a w x h rectangle asked at
    // `shownScale`: its size, and the scale the frame is painted at for it.
    struct SmallCopy {
        int w = 0, h = 0;
        double scale = 0;
        bool operator==(const SmallCopy&) const = default;
    };
    SmallCopy smallCopyOf(int w, int h, double shownScale) const;
    // smallTarget_, made again unless it is `copy`'s size; null (logged) when it cannot be.
    SDL_Texture* smallTargetFor(SmallCopy copy);
    // Paints the last frame (list_) again as the copy of the rectangle at (x, y) into
    // smallTarget_, which is bound.
    void paintSmallCopy(int x, int y, SmallCopy copy);
    // The first copy of the last frame's `rect` (`part` of it on the surface, null when
    // none is), keyed out of its bottom-left colour: shrunk from the window where the
    // window holds that frame as painted, else painted again into smallTarget_ (unless
    // `painted` says it is already) and read back. Null (logged) when it cannot be made.
    SharedTexture keyedSmallCopy(SDL_Rect rect, const SDL_Rect* part, SmallCopy copy, bool painted);
    // Makes the copy expected (expectCapture) as its frame ends: keyed whole where it is
    // shrunk from the window (a software renderer's), else painted into smallTarget_.
    void makeExpectedCopy();
    // The small copy of a keyed capture in steps shrunk from the window's pixels of the
    // surface's `part` into the `into` rectangle of `small` (RGBA32), where the window
    // holds the last frame as painted; false (nothing written) where it cannot.
    bool shrinkWindow(SDL_Rect part, SDL_Rect into, SDL_Surface* small);
    // Readies `capture`'s bands: its key colour, its picture's texture (while its sprite
    // is there) and the PNG streams of the writes that wait for it; false (logged) when
    // nothing can be read.
    bool startBands(Capture& capture, bool forSprite);
    // Reads back, keys and hands on (to the picture and the PNG) the band at `capture`'s
    // step; false (logged) when it cannot be read.
    bool doBand(Capture& capture, bool forSprite);
    // Ends `capture`'s bands, whole or failed: the picture to its sprite, the PNG written
    // or given up.
    void endBands(Capture& capture, const std::shared_ptr<LateTexture>& late, bool whole);
    // Carries out the next step of `capture`; true once it is whole.
    bool stepCapture(Capture& capture);
    // One step of each capture in steps, dropping those that are whole.
    void advanceCaptures();
    // Makes `capture` whole now and drops it.
    void completeCapture(Capture* capture);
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
    std::vector<std::unique_ptr<Capture>> captures_;
    // Painting only what changed: the last frame's commands as painted, and where.
    bool incremental_ = false;
    bool whole_ = true;      // the next frame is painted whole (nothing of the last one stays)
    bool clearDue_ = false;  // painting as commands come: the clear waits for the first
    DrawList shown_;
    std::vector<Painted> shownPainted_, painted_;
    std::vector<bool> paintedNow_;  // per command of this frame: painted in a rectangle
    PixelMap shownMap_;
    SDL_Rect shownArea_{};
    long long paintedPixels_ = 0;
    bool software_ = false;  // the renderer paints on the CPU, in the frame's own time
    // On a GPU a clip cuts any image exactly; on a software renderer, a posed one.
    KeptBeginning kept_{renderer_, painter_, [this](const DrawCommand& c, const PixelMap& map) {
                            return !software_ || painter_.wouldPose(c, map) ||
                                   painter_.cutsExactly(c, map);
                        }};
    bool keepBeginnings_ = true;
    bool keeping_ = false;      // the frame under way may be begun by the kept picture
    bool holding_ = false;      // its commands so far are held, unpainted, for the picture
    bool windowHolds_ = false;  // the window holds the last frame, painted into it whole
    // A keyed capture in steps' first copy, read back from its target (kept, see there).
    SDL_Surface* smallImage_ = nullptr;
    SDL_Texture* smallTarget_ = nullptr;
    // The copy expectCapture asked for (of `rect` at `shownScale`) of the frame `frame`,
    // made as that frame ended (makeExpectedCopy) of list_ drawn through `view` on a
    // surface of `surface`: painted into smallTarget_, or keyed whole. Dropped when the
    // next frame begins.
    struct Expected {
        SDL_Rect rect{};
        double shownScale = 0;
        SmallCopy copy;
        Camera view;
        Size surface;
        long long frame = -1;
        bool painted = false;
        SharedTexture keyed;
    } expected_;
    long long frameCount_ = 0;  // frames begun, to know a capture's own frame
};

}  // namespace engine
