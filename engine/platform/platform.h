// The device as the game sees it: window and display, the system kind, sound, the
// render surface and its captures, opening addresses, the system's file area, and the
// services of a phone (yes/no questions, the share sheet, HTTP, the ads extension).
//
// Implementations: platform/sdl (the real window, renderer and mixer; with --headless
// SDL's dummy video driver and a sound recorder) and platform/null (no SDL at all,
// everything recorded; for unit tests). Features a device lacks log and return.
//
// Asynchronous results (a picture loaded, an HTTP answer, a dialog's answer, an ads
// event) are queued on the platform with post() and handed to the world between frames
// by the run loop (takeAsync()), so handlers never run on another thread.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/async.h"
#include "engine/platform/overlay/notices.h"

namespace engine {

class Log;
class Sprite;

enum class SystemKind { Windows, Android, Ios, Other };

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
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
    // Saves a rectangle of the render surface (surface pixels) as a PNG file. The file
    // may be written after the call returns (see finishWriting).
    virtual bool saveSurfacePng(int x, int y, int w, int h, const std::string& path) = 0;
    // Waits for a saveSurfacePng to `path` still under way; true when the file is there,
    // written.
    virtual bool finishWriting(const std::string& path);
    // Copies a rectangle of the render surface into a new sprite, or null on failure.
    // Parts of the rectangle beyond the surface are transparent black.
    virtual std::unique_ptr<Sprite> captureSurface(int x, int y, int w, int h,
                                                   const std::string& name, double originX,
                                                   double originY) = 0;
    // As captureSurface, but the pixels that have the colour of the rectangle's
    // bottom-left pixel become transparent, with softened edges.
    virtual std::unique_ptr<Sprite> captureSurfaceKeyed(int x, int y, int w, int h,
                                                        const std::string& name, double originX,
                                                        double originY) = 0;
    // As captureSurfaceKeyed, for a picture that takes a press anywhere on its rectangle
    // (every pixel solid) and is shown at `shownScale` room units per picture pixel (below
    // 1) at first. The screen may make it in steps over the next frames: until it is
    // whole, the sprite draws the same picture made at the scale it is shown at. A
    // saveSurfacePng of the same rectangle before the next frame writes the whole picture.
    virtual std::unique_ptr<Sprite> captureSurfaceKeyedInSteps(int x, int y, int w, int h,
                                                               const std::string& name,
                                                               double originX, double originY,
                                                               double shownScale);
    // Says that a captureSurfaceKeyedInSteps of this rectangle at `shownScale` will be asked
    // for after the frame drawn next, of that frame. The screen may make the copy shown at
    // first as that frame ends, so that the capture's own frame does not wait for it. A
    // hint only: a capture that comes otherwise, or not at all, is made as ever.
    virtual void expectCapture(int x, int y, int w, int h, double shownScale);
};

// Asynchronous yes/no questions. Questions asked while one shows wait their turn.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Asks `question`; returns its request id at once. The answer comes later as a
    // DialogResult event with that id and status 1 for yes, 0 for no.
    virtual long long ask(const std::string& question) = 0;
    // The question showing now, or null.
    virtual const std::string* showing() const = 0;
    // Answers the question showing now, as its button would; false when none shows.
    virtual bool answer(bool yes) = 0;
};

// The system share sheet, called in this order for one share: setPopover, prepare,
// addImage, addLink, launch.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Once at start-up.
    virtual void init() = 0;
    // Where the sheet points from, in room units (tablets show it as a popover).
    virtual void setPopover(double x, double y, double w, double h) = 0;
    // Starts a new share, forgetting what an earlier one added.
    virtual void prepare() = 0;
    // A file of the file area, by name ("share.png").
    virtual void addImage(const std::string& file) = 0;
    virtual void addLink(const std::string& url) = 0;
    // Shows the sheet with what was added.
    virtual void launch() = 0;
};

// Asynchronous HTTP. Each call returns a request id at once; the transfer runs off the
// frame and completes as an event with that id.
class Http {
public:
    virtual ~Http() = default;
    // Downloads a picture; completes as ImageLoaded (status negative for a failure). A
    // picture that arrived is a sprite named loadedImageName(id) in the sprite bank.
    virtual long long loadImage(const std::string& url) = 0;
    // Sends an HTTP POST of `body`; completes as HttpResult with the response body in
    // values["result"] (status negative for a failure).
    virtual long long post(const std::string& url, const std::string& body) = 0;
    // Abandons every transfer under way (a restart): none of them completes any more,
    // and pictures the old world was handed go from the sprite bank.
    virtual void cancelAll() {}
};

// The sprite name of the picture that request `id` of Http::loadImage brought.
std::string loadedImageName(long long id);

// The ads extension of a phone: banners, full-screen ads and a connectivity query. Its
// events come back as AdsEvent with values["type"] holding the event code.
class AdsExtension {
public:
    virtual ~AdsExtension() = default;
    virtual void initInterstitial(const std::string& unit) = 0;
    virtual void initBanner(const std::string& unit, int sizeCode) = 0;
    virtual void setConsent(bool granted) = 0;
    virtual void showInterstitial() = 0;
    // The banner at the top of the screen; `belowStatusBar` keeps it under the status bar.
    virtual void showBanner(bool belowStatusBar) = 0;
    // Whether the device has an internet connection now; cheap, never waits.
    virtual bool connected() = 0;
};

// One structured entry of the journal: named texts and numbers, in order.
struct Record {
    using Value = std::variant<std::string, double, std::vector<double>>;
    std::vector<std::pair<std::string, Value>> fields;

    Record& add(std::string key, Value value) {
        fields.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    // The value of `key`, or null.
    const Value* find(const std::string& key) const;
};

// One list of the journal. Entries go in only while the journal is kept: push_back and
// emplace_back do nothing otherwise. (A vector underneath, so readers and tests take it as one.)
template <class T>
class JournalList : public std::vector<T> {
public:
    void push_back(T entry) {
        if (kept_) std::vector<T>::push_back(std::move(entry));
    }
    template <class... Args>
    void emplace_back(Args&&... args) {
        if (kept_) std::vector<T>::emplace_back(std::forward<Args>(args)...);
    }

private:
    friend struct Journal;
    bool kept_ = true;
};

// What a run handed to the device, kept for the state dump until taken. Only a reader
// empties it, so a run without one (no --dump) switches keeping off: a record per transfer,
// share or call would otherwise pile up for as long as the game runs. A bound on the lists
// would not do: a dump must show everything since the one before.
struct Journal {
    JournalList<std::string> opened;    // addresses the game asked to open
    JournalList<std::string> handed;    // addresses handed to the system (or, headless,
                                        // that would have been)
    JournalList<Record> shares;         // image, link and popover region of each share
    JournalList<Record> dialogs;        // questions asked and answers given
    JournalList<std::string> adsCalls;  // calls into the ads extension
    JournalList<Record> requests;       // HTTP transfers: address, outcome
    JournalList<std::string> filesWritten;
    JournalList<std::string> notices;  // short notes shown over the game

    // Whether entries are added (on by default); switching it off drops what is held.
    void keep(bool on);
    bool kept() const { return kept_; }

private:
    bool kept_ = true;
};

enum class AsyncKind { ImageLoaded, HttpResult, DialogResult, AdsEvent };

struct AsyncEvent {
    AsyncKind kind = AsyncKind::AdsEvent;
    AsyncResult result;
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
    virtual Dialogs& dialogs() = 0;
    virtual ShareSheet& share() = 0;
    virtual Http& http() = 0;
    virtual AdsExtension& ads() = 0;
    // Hands an address to the system (browser or store); never through a shell. Only
    // http, https and market addresses are handed over, market ones as the store's web
    // pages (see url_policy.h); anything else is refused with a log line. Both the
    // address asked for and the one handed over go into the journal.
    void openUrl(const std::string& address);
    // Opens a file of the file area in the system's viewer for it, as a file:// address.
    void openFile(const std::string& path);
    // The folder of the system's file area, ending in '/'.
    virtual std::string fileArea() const = 0;
    // Shows `text` over the game for about two seconds (drawn by the overlay from
    // notices()), replacing a note still showing; the journal keeps every one.
    virtual void notify(const std::string& text) {
        journal_.notices.push_back(text);
        notices_.show(text);
    }
    // The note showing now, counted down by the overlay.
    Notices& notices() { return notices_; }
    // Typed text (FrameInput::text) is wanted: on while an on-screen keyboard is open.
    virtual void setTextInput(bool /*on*/) {}

    // Queues an asynchronous result for the world (main thread only).
    void post(AsyncEvent event) { inbox_.push_back(std::move(event)); }
    // The results that have arrived since the last call, in order.
    virtual std::vector<AsyncEvent> takeAsync();
    // A new request id, unique among every service's requests of this run.
    long long nextRequestId() { return ++lastRequestId_; }

    Journal& journal() { return journal_; }
    // The diagnostic log the platform writes to (the world's; a quiet one until set).
    void useLog(Log& log) { log_ = &log; }
    Log& log();

protected:
    // Hands an address that passed the policy to the system; a recording device keeps
    // it in the journal only.
    virtual void launch(const std::string& /*address*/) {}

private:
    Journal journal_;
    Notices notices_;
    std::vector<AsyncEvent> inbox_;
    long long lastRequestId_ = 0;
    Log* log_ = nullptr;
};

const char* systemName(SystemKind kind);

}  // namespace engine
