#include "engine/platform/sdl/desktop_share.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

void DesktopShare::launch() {
    RecordingShare::launch();
    if (!act_) return;
    bool copied = !link_.empty();
    if (copied && SDL_SetClipboardText(link_.c_str()) != 0) {
        platform_.log().line(std::string("share: cannot copy the link: ") + SDL_GetError());
        copied = false;
    }
    // A name of the file area only: anything with a folder in it is not ours to open.
    // The picture may still be being written: it is opened once it is there.
    bool saved = false;
    if (!image_.empty() && image_.find('/') == std::string::npos && image_ != "." &&
        image_ != "..") {
        const std::string path = platform_.fileArea() + image_;
        saved = platform_.screen().finishWriting(path);
        if (saved)
            platform_.openFile(path);
        else
            platform_.log().line("share: the picture " + path + " was not written");
    }
    // The notice says only what was done.
    platform_.notify(saved && copied ? "Picture saved, link copied"
                     : saved         ? "Picture saved"
                     : copied        ? "Link copied"
                                     : "Nothing could be shared");
}

}  // namespace engine
