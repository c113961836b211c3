#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/helpers.h"
#include "engine/gfx/font_bank.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/recording_audio.h"
#include "engine/platform/sdl/host.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_screen.h"
#include "engine/platform/sdl/sound_files.h"

namespace engine {

namespace {

// Mesa's llvmpipe takes a 64 KiB block for every draw call of a frame and frees them
// once the frame is rasterized: 1,000 sprites of alternating textures are 1,000 draws,
// some 64 MiB. glibc hands the free top of the heap back to the system once it is larger
// than its trim threshold, which moves with the sizes freed before; where it sits below
// a frame's blocks, every frame shrinks the heap and grows it again, page by zeroed page
// (thousands of brk calls, 2.6 times the frame's time on llvmpipe here). A fixed
// threshold keeps them. It also fixes the size from which blocks come straight from the
// system (128 KiB), which a software renderer's turned copies of large images would then
// pay for in fresh pages every frame: it is for the other renderers only.
void keepHeapTop() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

std::string sdlError() { return SDL_GetError(); }

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// SDL's own messages go to the diagnostic log, not to the terminal; SDL's own output
// comes back when the platform ends (one platform at a time per process).
SDL_LogOutputFunction sdlOutput = nullptr;
void* sdlOutputData = nullptr;

void sdlToLog(void* log, int /*category*/, SDL_LogPriority /*priority*/, const char* message) {
    static_cast<Log*>(log)->note(std::string("sdl: ") + message);
}

// `dir` as an absolute path, for the file:// addresses handed to other programs (which
// do not share our current folder): the folder as the system resolves it when it
// exists, else the current folder joined to it.
std::string absoluteFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::canonical(dir, error);
    if (error) path = fs::absolute(dir, error).lexically_normal();
    if (error) return dir;  // no current folder to be had: as given
    return path.string();
}

}  // namespace

WindowRect portraitWindowIn(WindowRect usable) {
    const double maxW = usable.w * 0.9, maxH = usable.h * 0.9;
    int h = static_cast<int>(maxH);
    int w = static_cast<int>(std::lround(h * 9.0 / 16.0));
    if (w > maxW) {
        w = static_cast<int>(maxW);
        h = static_cast<int>(std::lround(w * 16.0 / 9.0));
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

WindowRect askedWindowIn(int w, int h, WindowRect usable, bool& reduced) {
    reduced = w > usable.w || h > usable.h;
    if (!reduced) return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
    // In whole numbers, so a side that fits exactly is never rounded one pixel short.
    const long long W = w, H = h;
    if (usable.w * H <= usable.h * W) {
        h = static_cast<int>(H * usable.w / W);
        w = usable.w;
    } else {
        w = static_cast<int>(W * usable.h / H);
        h = usable.h;
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

std::string fileAreaFor(const std::string& dataDir, std::string& problem) {
    if (!dataDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(dataDir, error);
        if (error) problem = "cannot make the data folder " + dataDir + ": " + error.message();
        return withSlash(absoluteFolder(dataDir));
    }
    if (char* pref = SDL_GetPrefPath("petals", "petals")) {
        std::string area = withSlash(absoluteFolder(pref));
        SDL_free(pref);
        return area;
    }
    problem = "no preference folder (" + sdlError() + "), using the current folder";
    return withSlash(absoluteFolder("."));
}

SdlPlatform::SdlPlatform(SdlOptions options) : options_(std::move(options)) {
    quiet_.toStderr(false);
    // Usable, if empty, until init(): nothing here dereferences a missing device.
    screen_ = std::make_unique<SdlScreen>(nullptr, journal(), quiet_);
    fonts_ = std::make_unique<FontBank>(options_.assetDir + "/fonts", quiet_);
    canvas_ = std::make_unique<SdlCanvas>(nullptr, *fonts_, quiet_);
    canvas_->drawInto(screen_.get());
    sprites_ = std::make_unique<SpriteBank>();
    // A large image read again (a room's background) comes after the last one has gone.
    sprites_->onLargeRead([this] {
        if (screen_) screen_->letUnheldTexturesGo();
    });
    HostServices services = host::services(*this, *sprites_, !options_.headless && options_.launch);
    http_ = std::move(services.http);
    share_ = std::move(services.share);
    ads_ = std::move(services.ads);
    // The first room's requests wait for the first frame (see finishStarting).
    http_->holdTransfers();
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
    // Transfers first (the worker delivers into the sprite bank), textures before the
    // renderer, the renderer before the window, SDL last.
    http_.reset();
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
    // The log may go before the next platform: SDL's messages no longer point at it.
    if (sdlOutput) SDL_LogSetOutputFunction(sdlOutput, sdlOutputData);
    imageStarted_ = sdlStarted_ = false;
}

bool SdlPlatform::init(Log& log) {
    log_ = &log;
    useLog(log);
    if (options_.windowW <= 0 || options_.windowH <= 0) {
        log.warn("platform: window size " + std::to_string(options_.windowW) + "x" +
                 std::to_string(options_.windowH) + " is not usable");
        return false;
    }
    if (options_.headless) {
        // The process chooses the dummy drivers itself, whatever its environment says.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    if (!sdlOutput) SDL_LogGetOutputFunction(&sdlOutput, &sdlOutputData);
    SDL_LogSetOutputFunction(&sdlToLog, &log);
    host::beforeSdl(options_.headless);
#ifdef __linux__
    // Without a runtime folder there is no Wayland session, and the Wayland library
    // would only print its complaint on the terminal before SDL tries the next driver.
    // A driver asked for by name (the environment, or a hint as the benchmarks set) stands.
    if (!options_.headless && !SDL_getenv("XDG_RUNTIME_DIR") && !SDL_GetHint(SDL_HINT_VIDEODRIVER))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.warn("cannot start the display (" + sdlError() + "); --headless runs without one");
        return false;
    }
    sdlStarted_ = true;
    // Without a display SDL falls back to drivers that draw nowhere: a game nobody can
    // see would run on as if all were well. Asked for by name (the environment or a
    // hint, as the benchmarks do), they are allowed.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string video = driver ? driver : "";
    if (!options_.headless && (video == "offscreen" || video == "dummy") &&
        !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        log.warn(
            "no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); "
            "--headless runs without one");
        return false;
    }
    // The art is read on worker threads while the window and the renderer open. Not
    // before SDL starts: its D-Bus set-up may fork a helper, and a fork while other
    // threads hold locks can leave the child stuck and SDL waiting for it. Without
    // threads it would be read on this one before the first frame: each sprite is read
    // when first asked for instead, and the rest once the first frame is up.
    const bool readAhead = Helpers::threaded();
    sprites_->startLoading(options_.assetDir, readAhead ? SpriteBank::Reading::Ahead
                                                        : SpriteBank::Reading::OnFirstUse);
    // Where start-up time goes, for the log: the first frame should come quickly.
    Uint64 mark = SDL_GetTicks64();
    const auto lap = [&mark] {
        const Uint64 now = SDL_GetTicks64(), spent = now - mark;
        mark = now;
        return std::to_string(spent) + " ms";
    };
    imageStarted_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    // Hidden until the renderer is open: an OpenGL renderer makes SDL replace the window
    // with one of a GL visual, and a window shown before that would appear, vanish and
    // appear again.
    const Uint32 flags =
        options_.headless ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    WindowRect place{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), options_.windowW,
                     options_.windowH};
    SDL_Rect usable{};
    const auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
    if (!options_.headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        const WindowRect area{usable.x, usable.y, usable.w, usable.h};
        if (options_.fitDisplay) {
            place = portraitWindowIn(area);
            log.line("platform: window " + size(place.w, place.h) +
                     " for a usable display area of " + size(usable.w, usable.h));
        } else if (video != "dummy" && video != "offscreen") {
            // A window larger than the display cannot be seen whole, and its render
            // surface would cost the memory and drawing time of one that large. SDL's
            // stand-in drivers (asked for by name: benchmarks, tests) show nothing to fit.
            bool reduced = false;
            const WindowRect asked =
                askedWindowIn(options_.windowW, options_.windowH, area, reduced);
            if (reduced) {
                log.line("platform: window " + size(options_.windowW, options_.windowH) +
                         " asked, reduced to " + size(asked.w, asked.h) +
                         " to fit the display's usable area of " + size(usable.w, usable.h));
                place = asked;
            }
        }
        options_.windowW = place.w;
        options_.windowH = place.h;
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!window_) {
        log.warn("platform: cannot open a window: " + sdlError());
        return false;
    }
    if (!options_.headless && host::windowsHaveIcons()) setIcon();
    if (!openRenderer()) return false;
    if (!options_.headless) SDL_ShowWindow(window_);
    log.note(std::string("platform: video ") + SDL_GetCurrentVideoDriver() + ", renderer " +
             (rendererName_.empty() ? "?" : rendererName_));
    // SDL starts desktop windows with text input on; it is wanted only while a name is typed.
    SDL_StopTextInput();
    const std::string windowTime = lap();
    // The canvas points at the screen and the fonts: replace the three together.
    canvas_.reset();
    screen_ = std::make_unique<SdlScreen>(renderer_, journal(), log,
                                          !options_.headless && options_.present);
    screen_->drawStraightAtAnyScale(host::drawsStraightAtAnyScale());
    fonts_ = std::make_unique<FontBank>(options_.assetDir + "/fonts", log);
    canvas_ = std::make_unique<SdlCanvas>(renderer_, *fonts_, log);
    canvas_->drawInto(screen_.get());
    if (!screen_->init()) return false;
    // Where draws of one texture go out as one batch, a sprite's frames share a texture.
    sprites_->shareTextures(screen_->painter().batching());
    loadFonts();
    const std::string fontTime = lap();
    // Textures are made as the frames draw them; the rest once the first frame is up.
    const int loaded = sprites_->finishLoading(renderer_, log);
    http_->setRenderer(renderer_);
    if (loaded == 0) log.line("platform: no sprites in " + options_.assetDir);
    const std::string artTime = lap();
    // A sound device takes milliseconds to open: a window's waits for finishStarting().
    if (options_.headless) openSound();
    openFileArea();
    log.note("startup: window and renderer " + windowTime + ", fonts " + fontTime + ", " +
             std::to_string(loaded) + " sprites " + (readAhead ? artTime : "read on first use"));
    return true;
}

void SdlPlatform::finishStarting() {
    if (!sdlStarted_ || finishedStarting_) return;
    finishedStarting_ = true;
    const Uint64 started = SDL_GetTicks64();
    if (!options_.headless) openSound();
    http_->releaseTransfers();
    const int read = sprites_->readWaiting();
    const int made = sprites_->makeWaitingTextures(*log_);
    std::string what = std::to_string(made) + " more textures";
    if (read) what = std::to_string(read) + " more sprites and " + what;
    if (!options_.headless) what = (read ? "sound, " : "sound and ") + what;
    log_->note("startup: after the first frame, " + what + " " +
               std::to_string(SDL_GetTicks64() - started) + " ms");
}

void SdlPlatform::setIcon() {
    // The build's PNG of the icon reads in a fraction of the time the SVG takes to draw.
    const std::string baked = options_.assetDir + "/icon/petals-128.png";
    const std::string svg = options_.assetDir + "/icon/petals.svg";
    SDL_Surface* icon = IMG_Load(baked.c_str());
    if (!icon) {
        log_->line("platform: cannot read " + baked + " (" + sdlError() + "), drawing the SVG");
        SDL_RWops* file = SDL_RWFromFile(svg.c_str(), "rb");
        icon = file ? IMG_LoadSizedSVG_RW(file, 128, 128) : nullptr;
        if (file) SDL_RWclose(file);
    }
    if (!icon) {
        log_->line("platform: no window icon from " + svg + ": " + sdlError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

bool SdlPlatform::openRenderer() {
    if (!options_.headless) {
#ifdef _WIN32
        // Captures and the kept picture paint through viewports that start off their
        // target (a rectangle's corner laid on the target's), which Direct3D 9, SDL's
        // first choice on Windows, refuses; Direct3D 11 takes them. A renderer the player
        // names in SDL_RENDER_DRIVER still comes first.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "direct3d11", SDL_HINT_DEFAULT);
#endif
        renderer_ = SDL_CreateRenderer(
            window_, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        // A window that draws nowhere (the dummy driver, as the benchmarks ask for it) has
        // no screen to be drawn wrong on.
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool onScreen = !driver || std::strcmp(driver, "dummy") != 0;
        if (!renderer_ && onScreen && !host::drawsInSoftwareWithoutGpu()) {
            log_->warn("platform: cannot make an accelerated renderer: " + sdlError());
            return false;
        }
        if (!renderer_)
            log_->line("platform: no accelerated renderer (" + sdlError() +
                       "), drawing in software");
    }
    // The dummy driver has nothing to sync with; software still draws into textures.
    if (!renderer_)
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log_->warn("platform: cannot make a renderer: " + sdlError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "";
    if (rendererName_ != "software") keepHeapTop();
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
            log_->line("sound: cannot start SDL audio: " + sdlError());
        } else {
            auto mixer = std::make_unique<SdlAudio>(*log_);
            if (mixer->open(dir)) {
                // What the stand-in of the first frame was asked to play goes on here.
                if (recorder_) recorder_->handOver(*mixer);
                audio_ = std::move(mixer);
                recorder_ = nullptr;
                return;
            }
        }
        // One line for the player; the log above holds the reason.
        log_->warn("no sound device; the game runs silent");
    }
    auto recorder = std::make_unique<RecordingAudio>();
    measureSounds(dir, *recorder, *log_);
    if (recorder_) recorder_->handOver(*recorder);
    recorder_ = recorder.get();
    audio_ = std::move(recorder);
}

void SdlPlatform::openFileArea() {
    if (!options_.fileArea.empty()) {
        fileArea_ = options_.fileArea;
        return;
    }
    std::string problem;
    fileArea_ = fileAreaFor(options_.dataDir, problem);
    if (!problem.empty()) log_->line("platform: " + problem);
}

SystemKind SdlPlatform::system() const {
    return options_.headless ? options_.system : host::system();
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
    const SystemKind kind = host::system();
    if (kind == SystemKind::Android || kind == SystemKind::Ios) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0) return {mode.w, mode.h};
    }
    return windowSize();
}

Screen& SdlPlatform::screen() { return *screen_; }

Http& SdlPlatform::http() { return *http_; }

std::vector<AsyncEvent> SdlPlatform::takeAsync() {
    if (http_) http_->deliverFinished();
    return Platform::takeAsync();
}

void SdlPlatform::launch(const std::string& address) {
    if (options_.headless || !options_.launch || !sdlStarted_) return;
    if (std::string error; !host::openAddress(address, *log_, error))
        log_->line("platform: cannot open " + address + ": " + error);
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
    if (!sdlStarted_) return;
    input_.poll(windowSize(), out);
    if (out.toggleFullscreen) {
        out.toggleFullscreen = false;
        toggleFullscreen();
    }
    if (out.targetsLost) {
        out.targetsLost = false;
        if (screen_) screen_->targetsLost();
    }
}

bool SdlPlatform::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlPlatform::toggleFullscreen() {
    if (!window_ || options_.headless) return;
    const std::optional<host::LateFullscreen> late = host::lateFullscreen();
    if (late && !late->cannot.empty()) {
        log_->line("platform: cannot switch fullscreen: " + late->cannot);
        return;
    }
    const bool on = !(late ? late->on : fullscreen());
    // SDL keeps its flag on after a request the browser refused, or when the browser
    // left fullscreen by itself: without this, the next switch would be taken for done.
    if (late && on && fullscreen()) SDL_SetWindowFullscreen(window_, 0);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_->line("platform: cannot switch fullscreen: " + sdlError());
        return;
    }
    // A later answer says itself whether the switch was made.
    if (!late) log_->line(on ? "platform: fullscreen" : "platform: windowed");
}

void SdlPlatform::beginFrame(Camera view, Colour clear) {
    screen_->useView(view);
    screen_->beginFrame(clear);
}

void SdlPlatform::endFrame() {
    screen_->endFrame();
    sprites_->frameDrawn();
    host::afterFrame(*this);
}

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
