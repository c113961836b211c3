#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/gfx/font_bank.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/recording_audio.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_screen.h"
#include "engine/platform/sdl/sound_files.h"

namespace engine {

namespace {

std::string sdlError() { return SDL_GetError(); }

SystemKind realSystem() {
    const char* name = SDL_GetPlatform();
    if (std::strcmp(name, "Windows") == 0) return SystemKind::Windows;
    if (std::strcmp(name, "Android") == 0) return SystemKind::Android;
    if (std::strcmp(name, "iOS") == 0) return SystemKind::Ios;
    return SystemKind::Other;
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

SdlPlatform::SdlPlatform(SdlOptions options) : options_(std::move(options)) {
    quiet_.toStderr(false);
    // Usable, if empty, until init(): nothing here dereferences a missing device.
    screen_ = std::make_unique<SdlScreen>(nullptr, journal(), quiet_);
    fonts_ = std::make_unique<FontBank>(options_.assetDir + "/fonts", quiet_);
    canvas_ = std::make_unique<SdlCanvas>(nullptr, *fonts_, quiet_);
    canvas_->drawInto(screen_.get());
    sprites_ = std::make_unique<SpriteBank>();
    auto recorder = std::make_unique<RecordingAudio>();
    recorder_ = recorder.get();
    audio_ = std::move(recorder);
}

SdlPlatform::~SdlPlatform() { shutdown(); }

void SdlPlatform::shutdown() {
    // SDL's ALSA driver has a thread that looks for new devices in naps of 100 ms, and
    // quitting audio waits for the nap to end: most of a short run's exit. The device is
    // closed with the mixer below; the driver is left to the end of the process.
    const char* driver = SDL_WasInit(SDL_INIT_AUDIO) ? SDL_GetCurrentAudioDriver() : nullptr;
    const bool leaveAudio = driver && std::strcmp(driver, "alsa") == 0;
    // Textures before the renderer, the renderer before the window, SDL last.
    sprites_.reset();
    canvas_.reset();
    fonts_.reset();
    screen_.reset();
    audio_.reset();
    recorder_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (imageStarted_) IMG_Quit();
    if (sdlStarted_ && leaveAudio)
        SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~SDL_INIT_AUDIO);
    else if (sdlStarted_)
        SDL_Quit();
    imageStarted_ = sdlStarted_ = false;
}

bool SdlPlatform::init(Log& log) {
    log_ = &log;
    useLog(log);
    if (options_.windowW <= 0 || options_.windowH <= 0) {
        log.line("platform: window size " + std::to_string(options_.windowW) + "x" +
                 std::to_string(options_.windowH) + " is not usable");
        return false;
    }
    if (options_.headless) {
        // The process chooses the dummy drivers itself, whatever its environment says.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.line("platform: cannot start SDL video: " + sdlError());
        return false;
    }
    sdlStarted_ = true;
    // The art is read on worker threads while the window and the renderer open. Not
    // before SDL starts: its D-Bus set-up may fork a helper, and a fork while other
    // threads hold locks can leave the child stuck and SDL waiting for it.
    sprites_->startLoading(options_.assetDir);
    // Where start-up time goes, for the log: the first frame should come quickly.
    Uint64 mark = SDL_GetTicks64();
    const auto lap = [&mark] {
        const Uint64 now = SDL_GetTicks64(), spent = now - mark;
        mark = now;
        return std::to_string(spent) + " ms";
    };
    imageStarted_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    const Uint32 flags = options_.headless ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options_.windowW, options_.windowH, flags);
    if (!window_) {
        log.line("platform: cannot open a window: " + sdlError());
        return false;
    }
    if (!openRenderer()) return false;
    // SDL starts desktop windows with text input on; it is wanted only while a name is typed.
    SDL_StopTextInput();
    const std::string windowTime = lap();
    // The canvas points at the screen and the fonts: replace the three together.
    canvas_.reset();
    screen_ = std::make_unique<SdlScreen>(renderer_, journal(), log, !options_.headless);
    fonts_ = std::make_unique<FontBank>(options_.assetDir + "/fonts", log);
    canvas_ = std::make_unique<SdlCanvas>(renderer_, *fonts_, log);
    canvas_->drawInto(screen_.get());
    if (!screen_->init()) return false;
    loadFonts();
    const std::string fontTime = lap();
    const int loaded = sprites_->finishLoading(renderer_, log);
    if (loaded == 0) log.line("platform: no sprites in " + options_.assetDir);
    const std::string artTime = lap();
    openSound();
    const std::string soundTime = lap();
    openFileArea();
    log.note("startup: window and renderer " + windowTime + ", fonts " + fontTime + ", " +
             std::to_string(loaded) + " sprites " + artTime + ", sound " + soundTime);
    return true;
}

bool SdlPlatform::openRenderer() {
    if (!options_.headless) {
        renderer_ = SDL_CreateRenderer(
            window_, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_)
            log_->line("platform: no accelerated renderer (" + sdlError() +
                       "), drawing in software");
    }
    // The dummy driver has nothing to sync with; software still draws into textures.
    if (!renderer_)
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log_->line("platform: cannot make a renderer: " + sdlError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "";
    // Turned and scaled sprites look smooth when textures are sampled linearly, which
    // costs a GPU (or llvmpipe) next to nothing. A software renderer samples the nearest
    // pixel, twice as fast, and smooths the images it keeps posed (see PoseCache).
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, rendererName_ == "software" ? "nearest" : "linear");
    return true;
}

void SdlPlatform::loadFonts() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(options_.assetDir) / "fonts";
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error))
        if (entry.path().extension() == ".ttf") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        fonts_->loadFont(name, (dir / (name + ".ttf")).string(), FontBank::kDefaultPointSize);
    if (names.empty()) log_->line("platform: no fonts in " + dir.string());
}

void SdlPlatform::openSound() {
    const std::string dir = options_.assetDir + "/sounds";
    if (!options_.headless) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log_->line("sound: cannot start SDL audio: " + sdlError() + "; sounds are recorded");
        } else {
            auto mixer = std::make_unique<SdlAudio>(*log_);
            if (mixer->open(dir)) {
                audio_ = std::move(mixer);
                recorder_ = nullptr;
                return;
            }
            log_->line("sound: sounds are recorded instead");
        }
    }
    auto recorder = std::make_unique<RecordingAudio>();
    measureSounds(dir, *recorder, *log_);
    recorder_ = recorder.get();
    audio_ = std::move(recorder);
}

void SdlPlatform::openFileArea() {
    if (!options_.dataDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options_.dataDir, error);
        if (error)
            log_->line("platform: cannot make the data folder " + options_.dataDir + ": " +
                       error.message());
        fileArea_ = withSlash(options_.dataDir);
        return;
    }
    if (char* pref = SDL_GetPrefPath("petals", "petals")) {
        fileArea_ = withSlash(pref);
        SDL_free(pref);
        return;
    }
    log_->line("platform: no preference folder (" + sdlError() + "), using the current folder");
    fileArea_ = "./";
}

SystemKind SdlPlatform::system() const {
    return options_.headless ? options_.system : realSystem();
}

int SdlPlatform::deviceKind() const { return options_.headless ? options_.deviceKind : 0; }

Size SdlPlatform::windowSize() const {
    if (options_.headless || !window_) return {options_.windowW, options_.windowH};
    Size size;
    SDL_GetWindowSize(window_, &size.w, &size.h);
    return size;
}

Size SdlPlatform::displaySize() const {
    if (options_.headless || !window_) return {options_.windowW, options_.windowH};
    const SystemKind kind = realSystem();
    if (kind == SystemKind::Android || kind == SystemKind::Ios) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) return {mode.w, mode.h};
    }
    return windowSize();
}

Screen& SdlPlatform::screen() { return *screen_; }

void SdlPlatform::launch(const std::string& address) {
    if (options_.headless || !options_.launch || !sdlStarted_) return;
    if (SDL_OpenURL(address.c_str()) != 0)
        log_->line("platform: cannot open " + address + ": " + sdlError());
}

void SdlPlatform::setTextInput(bool on) {
    if (on == input_.typing()) return;
    input_.setTyping(on);
    if (!sdlStarted_) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlPlatform::pollEvents(FrameEvents& out) {
    if (sdlStarted_) input_.poll(windowSize(), out);
}

void SdlPlatform::beginFrame(Camera view, Colour clear) {
    screen_->useView(view);
    screen_->beginFrame(clear);
}

void SdlPlatform::endFrame() { screen_->endFrame(); }

Point SdlPlatform::windowToRoom(double px, double py, Camera view) const {
    return engine::windowToRoom(px, py, windowSize(), screen_->surfaceSize(), view);
}

Point SdlPlatform::roomToWindow(double x, double y, Camera view) const {
    return engine::roomToWindow(x, y, windowSize(), screen_->surfaceSize(), view);
}

bool SdlPlatform::loadFont(const std::string& name, const std::string& file, int pointSize) {
    return canvas_->loadFont(name, file, pointSize);
}

}  // namespace engine
