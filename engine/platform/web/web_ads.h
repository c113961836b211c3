// WebAds: the ads extension in a browser, which has no ads service: every call goes into
// the journal as RecordingAds writes it and no ads event ever comes from here (the input
// script's `ads` verb delivers events for tests). The connectivity query is the
// browser's own online state.
#pragma once

#include "engine/platform/recording_services.h"

namespace engine {

class WebAds : public RecordingAds {
public:
    explicit WebAds(Platform& platform) : RecordingAds(platform), platform_(platform) {}
    // navigator.onLine; never waits.
    bool connected() override;

private:
    Platform& platform_;
    bool told_ = false;
};

}  // namespace engine
