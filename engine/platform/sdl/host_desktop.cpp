#include <SDL.h>

#include <dlfcn.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/desktop_ads.h"
#include "engine/platform/net/curl_http.h"
#include "engine/platform/sdl/desktop_opener.h"
#include "engine/platform/sdl/desktop_png_stream.h"
#include "engine/platform/sdl/desktop_share.h"
#include "engine/platform/sdl/host.h"

namespace engine {

namespace {

// CurlHttp as the platform's client.
class DesktopHttp : public HostHttp {
public:
    DesktopHttp(Platform& platform, SpriteBank& sprites) : curl_(platform, sprites) {}
    long long loadImage(const std::string& url) override { return curl_.loadImage(url); }
    long long post(const std::string& url, const std::string& body) override {
        return curl_.post(url, body);
    }
    void cancelAll() override { curl_.cancelAll(); }
    void setRenderer(SDL_Renderer* renderer) override { curl_.setRenderer(renderer); }
    void holdTransfers() override { curl_.holdTransfers(); }
    void releaseTransfers() override { curl_.releaseTransfers(); }
    int deliverFinished() override { return curl_.deliverFinished(); }

private:
    CurlHttp curl_;
};

// One PNG encoded by an SDL thread (SDL frees what it keeps for its own threads, such
// as the error text, when they end).
class ThreadPngWrite : public PngWrite {
public:
    struct Job {
        SDL_Surface* image;
        std::string path;
        std::string error;  // set by the thread; empty when written
        SDL_atomic_t done{};
    };
    ThreadPngWrite(std::unique_ptr<Job> job, SDL_Thread* thread)
        : job_(std::move(job)), thread_(thread) {}
    ~ThreadPngWrite() override { wait(); }
    bool finished() override { return !thread_ || SDL_AtomicGet(&job_->done) != 0; }
    void wait() override {
        if (thread_) SDL_WaitThread(thread_, nullptr);
        thread_ = nullptr;
    }
    std::string error() override {
        wait();
        return job_->error;
    }

private:
    std::unique_ptr<Job> job_;
    SDL_Thread* thread_;
};

// The sound library prints its failures (no card, no configuration) straight to the
// terminal; a device without sound is reported once by the game instead. SDL loads the
// library by this name, so setting its handler here reaches the same copy.
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietSoundLibrary() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;  // no such library: nothing to quieten
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&silentAlsa);
    // Kept open: the handler must outlive every use SDL makes of the library.
}

// One opener for the process: the programs it starts may outlive any one platform.
DesktopOpener& opener() {
    static DesktopOpener instance;
    return instance;
}

}  // namespace

namespace host {

HostServices services(Platform& platform, SpriteBank& sprites, bool act) {
    HostServices s;
    s.http = std::make_unique<DesktopHttp>(platform, sprites);
    s.share = std::make_unique<DesktopShare>(platform, act);
    s.ads = std::make_unique<DesktopAds>(platform);
    return s;
}

void beforeSdl(bool headless) {
    if (!headless) quietSoundLibrary();
}

SystemKind system() {
    const char* name = SDL_GetPlatform();
    if (std::strcmp(name, "Windows") == 0) return SystemKind::Windows;
    if (std::strcmp(name, "Android") == 0) return SystemKind::Android;
    if (std::strcmp(name, "iOS") == 0) return SystemKind::Ios;
    return SystemKind::Other;
}

// An install's files can be damaged or deleted one by one.
bool assetsArriveWhole() { return false; }

bool windowsHaveIcons() { return true; }

bool drawsInSoftwareWithoutGpu() { return true; }

bool drawsStraightAtAnyScale() { return false; }

std::unique_ptr<PngWrite> startPngWrite(SDL_Surface* image, const std::string& path,
                                        std::string& whyNot) {
    auto job = std::make_unique<ThreadPngWrite::Job>();
    job->image = image;
    job->path = path;
    const auto run = [](void* data) {
        auto* png = static_cast<ThreadPngWrite::Job*>(data);
        png->error = writePng(png->image, png->path);
        SDL_AtomicSet(&png->done, 1);
        return 0;
    };
    SDL_Thread* thread = SDL_CreateThread(run, "png writer", job.get());
    if (!thread) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<ThreadPngWrite>(std::move(job), thread);
}

std::unique_ptr<PngStream> startPngStream(int w, int h, const std::string& path,
                                          std::string& inFrame) {
    return startThreadPngStream(w, h, path, inFrame);
}

bool pngWritesCanWait() { return true; }

bool openAddress(const std::string& address, Log& log, std::string& error) {
    return opener().open(address, log.descriptor(), error, log);
}

bool framesShowAfterTheTurn() { return false; }

void afterFrame(Platform& platform) { opener().reap(platform.log()); }

std::optional<LateFullscreen> lateFullscreen() { return std::nullopt; }

}  // namespace host

}  // namespace engine
