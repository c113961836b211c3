// The phone services as a device without them provides them: every call goes into the
// platform's journal, and what has an answer gets one that a test or an input script
// can give. The dialog queue is also the logic of the real, drawn question (the panel
// shows showing() and calls answer()).
//
// - QueuedDialogs: questions wait in turn; answer() posts the DialogResult.
// - RecordingShare: each launch is a journal record of image, link and popover.
// - RecordingHttp: each request is a journal record; nothing is sent, nothing completes.
// - RecordingAds: each call is a journal line; connected() answers `online`.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {

class QueuedDialogs : public Dialogs {
public:
    explicit QueuedDialogs(Platform& platform) : platform_(platform) {}
    long long ask(const std::string& question) override;
    const std::string* showing() const override;
    bool answer(bool yes) override;
    // Questions waiting, the one showing included.
    std::size_t pending() const { return queue_.size(); }

private:
    struct Question {
        long long id;
        std::string text;
    };
    Platform& platform_;
    std::deque<Question> queue_;
};

class RecordingShare : public ShareSheet {
public:
    explicit RecordingShare(Platform& platform) : platform_(platform) {}
    void init() override {}
    void setPopover(double x, double y, double w, double h) override;
    void prepare() override;
    void addImage(const std::string& file) override { image_ = file; }
    void addLink(const std::string& url) override { link_ = url; }
    void launch() override;

protected:
    Platform& platform_;
    std::vector<double> popover_;
    std::string image_, link_;
};

class RecordingHttp : public Http {
public:
    explicit RecordingHttp(Platform& platform) : platform_(platform) {}
    long long loadImage(const std::string& url) override;
    long long post(const std::string& url, const std::string& body) override;

private:
    long long record(const char* kind, const std::string& url);
    Platform& platform_;
};

class RecordingAds : public AdsExtension {
public:
    explicit RecordingAds(Platform& platform) : platform_(platform) {}
    void initInterstitial(const std::string& unit) override;
    void initBanner(const std::string& unit, int sizeCode) override;
    void setConsent(bool granted) override;
    void showInterstitial() override;
    void showBanner(bool belowStatusBar) override;
    bool connected() override { return online; }

    bool online = false;

private:
    void call(const std::string& line) { platform_.journal().adsCalls.push_back(line); }
    Platform& platform_;
};

}  // namespace engine
