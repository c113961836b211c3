// What differs between the hosts SdlPlatform runs on. Everything else of the SDL
// platform (window, renderer, canvas, sprites, mixer, input) is the same on both, and
// nothing above the engine knows which host it has.
//
// Implemented features, per host:
// - desktop (host_desktop.cpp): HTTP on libcurl's worker thread (CurlHttp), the ads
//   stand-in with a real default-route check (DesktopAds), the desktop's share stand-in
//   (DesktopShare), PNG files encoded on a thread (a picture read back in bands, as its
//   rows come), the sound library kept off the
//   terminal, the operating system SDL names.
// - browser (platform/web/host_web.cpp): HTTP through fetch, the ads stand-in asking
//   the browser whether it is online, the Web Share API, PNG files encoded by the
//   browser, the file area stored in IndexedDB after every frame that wrote to it.
// The build links exactly one of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/platform.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Log;
class SpriteBank;

// The platform's HTTP client with what the run loop needs beyond Http.
class HostHttp : public Http {
public:
    // Pictures delivered from now on get textures of `renderer` (null: masks only).
    virtual void setRenderer(SDL_Renderer* renderer) = 0;
    // Requests wait until releaseTransfers() (the first frame is not kept waiting).
    virtual void holdTransfers() = 0;
    virtual void releaseTransfers() = 0;
    // Main thread, between frames: hands the finished transfers to the inbox; returns
    // how many events it posted.
    virtual int deliverFinished() = 0;
};

struct HostServices {
    std::unique_ptr<HostHttp> http;
    std::unique_ptr<ShareSheet> share;
    std::unique_ptr<AdsExtension> ads;
};

// A PNG file being written off the frame.
class PngWrite {
public:
    virtual ~PngWrite() = default;
    // Whether the write has ended, written or failed; never waits.
    virtual bool finished() = 0;
    // Waits for the end where the host can block (a desktop); a browser's page must not
    // block, so there it returns at once.
    virtual void wait() = 0;
    // Why it failed, once finished; empty when the file is written.
    virtual std::string error() = 0;
};

// A PNG file whose rows arrive a band at a time (a picture read back in steps), written
// off the frame once every row has come. Where the host encodes on a worker, the rows
// are encoded as they come, so that the whole picture is never held.
class PngStream : public PngWrite {
public:
    // The next `rows` rows, RGBA, `pitch` bytes apart (copied before it returns).
    virtual void addRows(const std::uint8_t* rgba, int rows, int pitch) = 0;
    // Every row has come: the file is written.
    virtual void end() = 0;
    // No more rows will come: nothing is written, and the write ends failed with `why`.
    virtual void abandon(const std::string& why) = 0;
};

// Encodes `image` (which it frees) as `path`: written aside and renamed into place, so a
// reader (or a crash) never meets half a file. Returns why it failed, or "".
std::string writePng(SDL_Surface* image, const std::string& path);

namespace host {

// The services of this host for `platform`, pictures going into `sprites`. `act`: hand
// shares to the system; else they are only recorded.
HostServices services(Platform& platform, SpriteBank& sprites, bool act);
// Called before SDL starts, once per platform.
void beforeSdl(bool headless);
// The system the host runs on.
SystemKind system();
// Whether the assets arrive as one download that comes whole or not at all (a page's
// pack, the build's own): no file of it can be missing or damaged, so a start need not
// look for a damaged install.
bool assetsArriveWhole();
// Whether a window shows an icon of its own (a page shows the site's instead).
bool windowsHaveIcons();
// Whether a window with no accelerated renderer is drawn by SDL's software renderer. A
// page's would fill a corner of its canvas at one pixel per CSS pixel: a page without
// WebGL stops instead, and the page says why.
bool drawsInSoftwareWithoutGpu();
// Whether frames are drawn straight into the window whatever its size (a browser's
// canvas at the device's pixel ratio); else only into windows smaller than the surface.
bool drawsStraightAtAnyScale();
// Starts writing `image` (which it takes) as `path` off the frame; null, with the
// reason in `whyNot`, when it cannot start (the image is then still the caller's).
std::unique_ptr<PngWrite> startPngWrite(SDL_Surface* image, const std::string& path,
                                        std::string& whyNot);
// Starts a PNG of w x h as `path`, its rows to come with addRows. Never null; where the
// host cannot encode it off the frame, `inFrame` says why and it is written in the frame.
std::unique_ptr<PngStream> startPngStream(int w, int h, const std::string& path,
                                          std::string& inFrame);
// Whether a PNG write can be waited for (see PngWrite::wait).
bool pngWritesCanWait();
// Hands `address` (one that passed the address policy) to the system's browser or store,
// whatever the opener says going to `log`'s file, never the terminal; false with the
// reason in `error`.
bool openAddress(const std::string& address, Log& log, std::string& error);
// Whether a presented frame reaches the screen only once the host's turn of its loop has
// returned (a browser composites the canvas after the animation frame's callback): work
// done after the present then holds the frame back.
bool framesShowAfterTheTurn();
// Once per frame, after it is presented (a desktop collects the openers that ended).
void afterFrame(Platform& platform);

// A window switched to fullscreen where the host answers later (a browser grants or
// refuses a page's request after the key's event, and says so in the log itself).
struct LateFullscreen {
    bool on = false;     // the window is fullscreen now
    std::string cannot;  // why it cannot be at all here, or ""
};
// The window's real state where it is answered later; empty where SDL's own flags tell
// it (a desktop, whose switch is done when SDL_SetWindowFullscreen returns).
std::optional<LateFullscreen> lateFullscreen();

}  // namespace host

}  // namespace engine
