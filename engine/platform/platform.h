// The device as the game sees it: window and display, the system kind, sound, the
// render surface and its captures, opening addresses and the system's file area.
//
// Implementations: platform/sdl (the real window, renderer and mixer; with --headless
// SDL's dummy video driver and a sound recorder) and platform/null (no SDL at all,
// everything recorded; for unit tests). Features a device lacks log and return.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite;

enum class SystemKind { Windows, Android, Ios, Other };

struct Size {
    int w = 0, h = 0;
};

class Audio {
public:
    virtual ~Audio() = default;
    // Plays `sound` (a name such as "snd_click") once or looped; a higher priority wins
    // a channel when all are busy.
    virtual void play(const std::string& sound, int priority, bool loop) = 0;
    virtual bool isPlaying(const std::string& sound) const = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Names of the sounds playing now, each once, sorted.
    virtual std::vector<std::string> playing() const = 0;
    // One frame has passed (a recorder counts its sounds down).
    virtual void tick() {}
};

// The render surface: the off-screen image each frame is drawn into before it is
// scaled to the window.
class Screen {
public:
    virtual ~Screen() = default;
    virtual Size surfaceSize() const = 0;
    virtual void resizeSurface(int w, int h) = 0;
    // Saves the whole window as a PNG file; false on failure (logged).
    virtual bool saveScreenshot(const std::string& path) = 0;
    // Saves a rectangle of the render surface (surface pixels) as a PNG file.
    virtual bool saveSurfacePng(int x, int y, int w, int h, const std::string& path) = 0;
    // Copies a rectangle of the render surface into a new sprite, or null on failure.
    virtual std::unique_ptr<Sprite> captureSurface(int x, int y, int w, int h,
                                                   const std::string& name, double originX,
                                                   double originY) = 0;
};

// What a run handed to the device, kept for the state dump until taken.
struct Journal {
    std::vector<std::string> opened, shares, dialogs, adsCalls, requests, filesWritten;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual SystemKind system() const = 0;
    virtual int deviceKind() const = 0;
    virtual Size windowSize() const = 0;
    virtual Size displaySize() const = 0;
    virtual Audio& audio() = 0;
    virtual Screen& screen() = 0;
    // Hands an address to the system (browser or store); never through a shell.
    virtual void openUrl(const std::string& address) = 0;
    // The folder of the system's file area, ending in '/'.
    virtual std::string fileArea() const = 0;
    Journal& journal() { return journal_; }

private:
    Journal journal_;
};

const char* systemName(SystemKind kind);

}  // namespace engine
