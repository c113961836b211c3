#include "engine/platform/web/web_share.h"

#include "engine/core/log.h"
#include "engine/platform/web/web_js.h"

namespace engine {

void WebShare::launch() {
    RecordingShare::launch();
    if (!act_) return;
    // A name of the file area only: anything with a folder in it is not ours to share.
    std::string path;
    if (!image_.empty() && image_.find('/') == std::string::npos && image_ != "." && image_ != "..")
        path = platform_.fileArea() + image_;
    else if (!image_.empty())
        platform_.log().line("share: " + image_ + " is not a file of the file area");
    petals_web_share(path.empty() ? nullptr : path.c_str(), image_.c_str(),
                     link_.empty() ? nullptr : link_.c_str());
}

}  // namespace engine
