#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/sdl/host.h"
#include "engine/platform/web/web_ads.h"
#include "engine/platform/web/web_http.h"
#include "engine/platform/web/web_js.h"
#include "engine/platform/web/web_share.h"

namespace engine {

namespace {

// A PNG the browser encodes (off the page's thread where it can) and writes into the
// file area; a page cannot wait for it.
class WebPngWrite : public PngWrite {
public:
    explicit WebPngWrite(int handle) : handle_(handle) {}
    ~WebPngWrite() override { petals_web_png_forget(handle_); }
    bool finished() override { return petals_web_png_state(handle_) != 0; }
    void wait() override {}
    std::string error() override {
        return petals_web_png_state(handle_) < 0 ? web::takeString(petals_web_png_error(handle_))
                                                 : "";
    }

private:
    int handle_;
};

// A PNG whose rows are gathered into one picture, which the browser then encodes: the
// page has no thread of its own to encode them as they come.
class WebPngStream : public PngStream {
public:
    WebPngStream(int w, int h, std::string path)
        : image_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
          path_(std::move(path)) {
        if (!image_) error_ = "cannot write " + path_ + " (" + SDL_GetError() + ")";
    }
    ~WebPngStream() override { SDL_FreeSurface(image_); }

    void addRows(const std::uint8_t* rgba, int rows, int pitch) override {
        if (!image_) return;
        rows = std::min(rows, image_->h - rowsIn_);
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<std::uint8_t*>(image_->pixels) +
                            std::ptrdiff_t(rowsIn_ + y) * image_->pitch,
                        rgba + std::ptrdiff_t(y) * pitch, std::size_t(image_->w) * 4);
        rowsIn_ += std::max(rows, 0);
    }
    void end() override {
        ended_ = true;
        if (!image_) return;
        if (rowsIn_ == image_->h)
            write_ = std::make_unique<WebPngWrite>(petals_web_png_start(
                image_->pixels, image_->w, image_->h, image_->pitch, path_.c_str()));
        else
            error_ = "cannot write " + path_ + " (" + std::to_string(rowsIn_) + " of its " +
                     std::to_string(image_->h) + " rows came)";
        SDL_FreeSurface(image_);  // the library has its own copy of the pixels
        image_ = nullptr;
    }
    void abandon(const std::string& why) override {
        ended_ = true;
        error_ = why;
        SDL_FreeSurface(image_);
        image_ = nullptr;
    }

    bool finished() override { return ended_ && (!write_ || write_->finished()); }
    void wait() override {}
    std::string error() override { return write_ ? write_->error() : error_; }

private:
    SDL_Surface* image_;
    std::string path_;
    int rowsIn_ = 0;
    bool ended_ = false;
    std::string error_;
    std::unique_ptr<WebPngWrite> write_;
};

}  // namespace

namespace host {

HostServices services(Platform& platform, SpriteBank& sprites, bool act) {
    HostServices s;
    s.http = std::make_unique<WebHttp>(platform, sprites);
    s.share = std::make_unique<WebShare>(platform, act);
    s.ads = std::make_unique<WebAds>(platform);
    return s;
}

void beforeSdl(bool /*headless*/) {}

// A browser is neither of the phone systems, whatever phone it runs on: it has no store
// app to open (store addresses open as web pages) and no system share sheet of theirs.
SystemKind system() { return SystemKind::Other; }

// petals.data is unpacked before main only when it arrived whole (app/web/assets_pre.js).
bool assetsArriveWhole() { return true; }

// The tab shows the site's icon (index.html); SDL has none to set.
bool windowsHaveIcons() { return false; }

// Without WebGL there is nothing to draw the canvas at the device's pixels with.
bool drawsInSoftwareWithoutGpu() { return false; }

// The canvas has the device's pixels: drawing them straight keeps a 3x phone crisp, and
// saves scaling a surface up every frame.
bool drawsStraightAtAnyScale() { return true; }

std::unique_ptr<PngWrite> startPngWrite(SDL_Surface* image, const std::string& path,
                                        std::string& whyNot) {
    if (image->format->format != SDL_PIXELFORMAT_RGBA32) {
        whyNot = "the picture is not RGBA";
        return nullptr;
    }
    const int handle =
        petals_web_png_start(image->pixels, image->w, image->h, image->pitch, path.c_str());
    SDL_FreeSurface(image);  // the library has its own copy of the pixels
    return std::make_unique<WebPngWrite>(handle);
}

std::unique_ptr<PngStream> startPngStream(int w, int h, const std::string& path,
                                          std::string& /*inFrame*/) {
    return std::make_unique<WebPngStream>(w, h, path);
}

bool pngWritesCanWait() { return false; }

// A new tab, once the tap that asked for it has ended (a browser opens tabs only then).
bool openAddress(const std::string& address, Log& /*log*/, std::string& /*error*/) {
    petals_web_open(address.c_str());
    return true;
}

bool framesShowAfterTheTurn() { return true; }

void afterFrame(Platform& platform) {
    petals_web_store_files();
    while (char* line = petals_web_take_note()) platform.log().line(web::takeString(line));
    while (char* text = petals_web_take_notice()) platform.notify(web::takeString(text));
}

std::optional<LateFullscreen> lateFullscreen() {
    LateFullscreen state;
    const int now = petals_web_fullscreen();
    state.on = now > 0;
    if (now < 0) state.cannot = "this page may not go fullscreen";
    return state;
}

}  // namespace host

}  // namespace engine
