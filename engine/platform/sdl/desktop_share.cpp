#include "engine/platform/sdl/desktop_share.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

void DesktopShare::launch() {
    RecordingShare::launch();
    if (!act_) return;
    if (!link_.empty() && SDL_SetClipboardText(link_.c_str()) != 0)
        platform_.log().line(std::string("share: cannot copy the link: ") + SDL_GetError());
    // A name of the file area only: anything with a folder in it is not ours to open.
    if (!image_.empty() && image_.find('/') == std::string::npos && image_ != "." && image_ != "..")
        platform_.openFile(platform_.fileArea() + image_);
    platform_.notify("Picture saved, link copied");
}

}  // namespace engine
