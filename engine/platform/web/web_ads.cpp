#include "engine/platform/web/web_ads.h"

#include "engine/core/log.h"
#include "engine/platform/web/web_js.h"

namespace engine {

bool WebAds::connected() {
    const bool online = petals_web_online() != 0;
    if (!told_) {
        told_ = true;
        // A note: the answer depends on the machine, and dumps of one seed must not.
        platform_.log().note(std::string("ads: no ads service in a browser, calls are only "
                                         "recorded; online: ") +
                             (online ? "yes" : "no"));
    }
    return online;
}

}  // namespace engine
