// NullPlatform: a device with no SDL at all, for unit tests. Window, display and system
// are whatever the test sets; sound is recorded; captures, opened addresses, shares,
// questions, HTTP requests and ads calls go to the journal only (recording_services.h).
#pragma once

#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/recording_audio.h"
#include "engine/platform/recording_services.h"

namespace engine {

class NullScreen : public Screen {
public:
    explicit NullScreen(Journal& journal) : journal_(journal) {}
    Size surfaceSize() const override { return size_; }
    void resizeSurface(int w, int h) override { size_ = {w, h}; }
    bool saveScreenshot(const std::string& path) override;
    bool saveSurfacePng(int x, int y, int w, int h, const std::string& path) override;
    // A blank, solid one-frame sprite of the rectangle's size (there are no pixels).
    std::unique_ptr<Sprite> captureSurface(int x, int y, int w, int h, const std::string& name,
                                           double originX, double originY) override;
    // As captureSurface: with no pixels there is no colour to key.
    std::unique_ptr<Sprite> captureSurfaceKeyed(int x, int y, int w, int h, const std::string& name,
                                                double originX, double originY) override {
        return captureSurface(x, y, w, h, name, originX, originY);
    }

    // Records what it is told of captures to come.
    void expectCapture(int x, int y, int w, int h, double shownScale) override {
        expected.push_back({x, y, w, h, shownScale});
    }

    // Saves fail (logged nowhere, journaled never), as on a file area that cannot be
    // written.
    bool failWrites = false;
    struct Expected {
        int x, y, w, h;
        double shownScale;
    };
    std::vector<Expected> expected;  // every expectCapture, in order

private:
    Journal& journal_;
    Size size_{800, 1280};
};

class NullPlatform : public Platform {
public:
    NullPlatform()
        : screen_(journal()), dialogs_(*this), share_(*this), http_(*this), ads_(*this) {}
    SystemKind system() const override { return system_; }
    int deviceKind() const override { return deviceKind_; }
    Size windowSize() const override { return window_; }
    Size displaySize() const override { return display_; }
    Audio& audio() override { return audio_; }
    RecordingAudio& recorder() { return audio_; }
    Screen& screen() override { return screen_; }
    NullScreen& nullScreen() { return screen_; }
    Dialogs& dialogs() override { return dialogs_; }
    QueuedDialogs& questions() { return dialogs_; }
    ShareSheet& share() override { return share_; }
    Http& http() override { return http_; }
    AdsExtension& ads() override { return ads_; }
    RecordingAds& adsRecorder() { return ads_; }
    std::string fileArea() const override { return fileArea_; }

    SystemKind system_ = SystemKind::Other;
    int deviceKind_ = 0;
    Size window_{540, 960};
    Size display_{540, 960};
    std::string fileArea_ = "/nonexistent/";

private:
    RecordingAudio audio_;
    NullScreen screen_;
    QueuedDialogs dialogs_;
    RecordingShare share_;
    RecordingHttp http_;
    RecordingAds ads_;
};

}  // namespace engine
