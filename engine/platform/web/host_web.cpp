#include <SDL.h>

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
