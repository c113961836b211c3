/*
 * Stands in for the phone services by writing each call to the platform's journal. Questions sit
 * in a queue until answered, and an answer travels back as an event posted to the platform under
 * the id that ask() returned. Requests take their ids from the same source, but no event follows
 * them from here.
 */
#include "engine/platform/recording_services.h"

namespace engine {

long long QueuedDialogs::ask(const std::string& question) {
    const long long id = platform_.nextRequestId();
    queue_.push_back({id, question});
    // The journal holds numbers as doubles, which keep an id exact up to 2^53.
    platform_.journal().dialogs.push_back(Record{}.add("asked", double(id)).add("text", question));
    return id;
}

const std::string* QueuedDialogs::showing() const {
    // The pointer leads into the queue's front element, so it is dead once answer() pops that
    // question.
    return queue_.empty() ? nullptr : &queue_.front().text;
}

bool QueuedDialogs::answer(bool yes) {
    if (queue_.empty()) return false;
    // Copied, because pop_front() destroys the element while its id is still needed for the
    // journal and the event.
    const Question q = queue_.front();
    queue_.pop_front();
    platform_.journal().dialogs.push_back(
        Record{}.add("answered", double(q.id)).add("answer", yes ? "yes" : "no"));
    AsyncEvent event;
    event.kind = AsyncKind::DialogResult;
    event.result.id = q.id;
    event.result.status = yes ? 1 : 0;
    platform_.post(std::move(event));
    return true;
}

void RecordingShare::setPopover(double x, double y, double w, double h) { popover_ = {x, y, w, h}; }

void RecordingShare::prepare() {
    // Empties picture and link so that a share without one does not show the last share's; the
    // popover stays as set.
    image_.clear();
    link_.clear();
}

void RecordingShare::launch() {
    platform_.journal().shares.push_back(
        Record{}.add("image", image_).add("link", link_).add("popover", popover_));
}

long long RecordingHttp::record(const char* kind, const std::string& url) {
    const long long id = platform_.nextRequestId();
    platform_.journal().requests.push_back(Record{}
                                               .add("id", double(id))
                                               .add("kind", kind)
                                               .add("url", url)
                                               .add("outcome", "not sent"));
    return id;
}

long long RecordingHttp::loadImage(const std::string& url) { return record("image", url); }

// The body stays out of the journal; the url alone is recorded.
long long RecordingHttp::post(const std::string& url, const std::string&) {
    return record("post", url);
}

void RecordingAds::initInterstitial(const std::string& unit) { call("init_interstitial " + unit); }

void RecordingAds::initBanner(const std::string& unit, int sizeCode) {
    call("init_banner " + unit + " " + std::to_string(sizeCode));
}

void RecordingAds::setConsent(bool granted) {
    call(std::string("consent ") + (granted ? "1" : "0"));
}

void RecordingAds::showInterstitial() { call("show_interstitial"); }

void RecordingAds::showBanner(bool belowStatusBar) {
    call(belowStatusBar ? "show_banner_top_below_status_bar" : "show_banner_top");
}

}  // namespace engine
