// DesktopShare: the share sheet of a desktop, which has none. Every share is still a
// journal record (image, link, popover region, as RecordingShare keeps it); a windowed
// run then does what a person would want instead of a sheet: the link goes to the
// clipboard, the picture opens in the system's viewer (Platform::openFile, a file://
// address), and the notice "Picture saved, link copied" shows over the game. Headless
// runs and runs that hand nothing to the system only record.
#pragma once

#include "engine/platform/recording_services.h"

namespace engine {

class DesktopShare : public RecordingShare {
public:
    // `act`: hand the share to the desktop (clipboard, viewer, notice); else record only.
    DesktopShare(Platform& platform, bool act) : RecordingShare(platform), act_(act) {}
    // Records the share, then, when acting, copies the link, opens the picture and
    // shows the notice.
    void launch() override;

private:
    bool act_;
};

}  // namespace engine
