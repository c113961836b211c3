// DesktopAds: the ads extension of a desktop, which has no ads service. Every call goes
// into the journal as RecordingAds writes it, and no ads event ever comes from here (the
// input script's `ads` verb delivers events for tests). The connectivity query is real:
// whether the system has a default route, kept fresh by a RouteWatch.
#pragma once

#include "engine/platform/net/route_watch.h"
#include "engine/platform/recording_services.h"

namespace engine {

class DesktopAds : public RecordingAds {
public:
    explicit DesktopAds(Platform& platform) : RecordingAds(platform), platform_(platform) {}
    // The latest answer of the route watch; never waits.
    bool connected() override;

private:
    Platform& platform_;
    RouteWatch routes_;
    bool told_ = false;
};

}  // namespace engine
