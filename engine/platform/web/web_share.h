// WebShare: the share sheet of a browser. Every share is a journal record (image, link,
// popover region, as RecordingShare keeps it); unless the run only records, the picture
// (a file of the file area, once its writing has ended) and the link then go to the
// phone's own share sheet through the Web Share API, or, where the browser cannot share
// files, the picture is downloaded and the link copied, and a notice says what was done
// ("Picture downloaded, link copied", "Picture downloaded", "Link copied", "Nothing
// could be shared"). The log says which way it went. A browser shares only within a
// tap: the share goes out from the frame that handles the tap's release, or, asked for
// on a press, when the tap ends.
#pragma once

#include "engine/platform/recording_services.h"

namespace engine {

class WebShare : public RecordingShare {
public:
    // `act`: hand the share to the browser; else record only.
    WebShare(Platform& platform, bool act) : RecordingShare(platform), act_(act) {}
    void launch() override;

private:
    bool act_;
};

}  // namespace engine
