/*
 * Holds the behaviour that devices share or inherit: default screen captures, the journal's
 * switch, the opening of addresses and the queue of asynchronous results.
 */
#include "engine/platform/platform.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/url_policy.h"

namespace engine {

bool Screen::finishWriting(const std::string& path) {
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// This default makes the whole picture at once and ignores the shown scale; a failed capture stays
// null.
std::unique_ptr<Sprite> Screen::captureSurfaceKeyedInSteps(int x, int y, int w, int h,
                                                           const std::string& name, double originX,
                                                           double originY, double) {
    std::unique_ptr<Sprite> picture = captureSurfaceKeyed(x, y, w, h, name, originX, originY);
    if (picture) picture->fillMasks();
    return picture;
}

void Screen::expectCapture(int, int, int, int, double) {}

const char* systemName(SystemKind kind) {
    switch (kind) {
        case SystemKind::Windows:
            return "windows";
        case SystemKind::Android:
            return "android";
        case SystemKind::Ios:
            return "ios";
        case SystemKind::Other:
            return "other";
    }
    return "other";
}

std::string loadedImageName(long long id) { return "loaded_image_" + std::to_string(id); }

// With a repeated key the first entry wins. The pointer refers into `fields`, so adding an entry
// may invalidate it.
const Record::Value* Record::find(const std::string& key) const {
    for (const auto& [name, value] : fields)
        if (name == key) return &value;
    return nullptr;
}

// Each list checks its own flag when an entry is added, so the switch must reach all of them; a
// new list has to be added here too.
void Journal::keep(bool on) {
    const auto set = [on](auto& list) {
        list.kept_ = on;
        if (!on) {
            list.clear();
            list.shrink_to_fit();
        }
    };
    kept_ = on;
    set(opened), set(handed), set(shares), set(dialogs), set(adsCalls), set(requests);
    set(filesWritten), set(notices);
}

Log& Platform::log() {
    if (log_) return *log_;
    static Log quiet;
    quiet.toStderr(false);
    return quiet;
}

// Journalled before the policy check, so a refused address appears in `opened` but not in
// `handed`.
void Platform::openUrl(const std::string& address) {
    journal_.opened.push_back(address);
    const HandOver handOver = desktopAddress(address);
    if (handOver.address.empty()) {
        log().line("open: refused " + address + ": " + handOver.refusal);
        return;
    }
    journal_.handed.push_back(handOver.address);
    launch(handOver.address);
}

void Platform::openFile(const std::string& path) {
    const std::string address = fileAddress(path);
    journal_.handed.push_back(address);
    launch(address);
}

// The swap leaves the inbox empty, so events posted while these are handled wait for the next
// call.
std::vector<AsyncEvent> Platform::takeAsync() {
    std::vector<AsyncEvent> out;
    out.swap(inbox_);
    return out;
}

}  // namespace engine
