/*
 * Runs image loads and posts through the browser and turns each finished one into an event. A
 * request gets an id, a pending journal record and an entry in sent_, and is started at once
 * unless transfers are held. deliverFinished later collects what has ended, and complete builds
 * the event, finishes the record and adds a loaded picture to the sprite bank. Refused addresses
 * take the same way without ever being started.
 */
#include "engine/platform/web/web_http.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/request_record.h"
#include "engine/platform/url_policy.h"
#include "engine/platform/web/web_js.h"

namespace engine {

WebHttp::WebHttp(Platform& platform, SpriteBank& sprites, HttpLimits limits)
    : platform_(platform), sprites_(sprites), limits_(limits) {}

// Unlike cancelAll, the destructor itself finishes no journal record and removes no sprite.
WebHttp::~WebHttp() { petals_web_http_cancel_all(); }

long long WebHttp::loadImage(const std::string& url) { return send("image", url, ""); }

long long WebHttp::post(const std::string& url, const std::string& body) {
    return send("post", url, body);
}

long long WebHttp::send(const char* kind, const std::string& url, const std::string& body) {
    const long long id = platform_.nextRequestId();
    platform_.journal().requests.push_back(
        Record{}.add("id", double(id)).add("kind", kind).add("url", url).add("outcome", "pending"));
    // Entered before the address check, because deliver looks refused requests up in sent_ too.
    sent_.push_back({id, kind, url, body});
    if (!fetchableAddress(url)) {
        // Refused before it is sent; it still completes later, as every request does.
        refused_.push_back(id);
        return id;
    }
    if (!held_) start(sent_.back());
    return id;
}

void WebHttp::start(Sent& sent) {
    // Marks the entry so that releaseTransfers doesn't start it twice and complete knows the
    // browser has an outcome for it.
    sent.started = true;
    const bool image = sent.kind == "image";
    const std::size_t cap = image ? limits_.imageBytes : limits_.postBytes;
    petals_web_http_start(static_cast<int>(sent.id), image ? 1 : 0, sent.url.c_str(),
                          image ? nullptr : sent.body.c_str(), static_cast<int>(limits_.totalMs),
                          static_cast<int>(limits_.lowSpeedBytes),
                          static_cast<int>(limits_.lowSpeedSeconds), static_cast<int>(cap),
                          static_cast<double>(limits_.picturePixels));
    sent.body.clear();
}

void WebHttp::releaseTransfers() {
    held_ = false;
    // A refused request also has started unset until it is delivered, so it must be told apart
    // here or it would be sent after all.
    for (Sent& sent : sent_)
        if (!sent.started && std::find(refused_.begin(), refused_.end(), sent.id) == refused_.end())
            start(sent);
}

void WebHttp::cancelAll() {
    petals_web_http_cancel_all();
    for (const Sent& s : sent_)
        finishRequestRecord(platform_.journal(), s.id, s.kind, s.url, "cancelled", 0, 0,
                            "abandoned");
    // With the entries gone, an id that still turns up finds no match in deliver and posts no
    // event.
    sent_.clear();
    refused_.clear();
    // Pictures delivered earlier leave the sprite bank as well, so their names must not be used
    // after this.
    for (const std::string& name : delivered_) sprites_.remove(name);
    delivered_.clear();
}

int WebHttp::deliverFinished() {
    int posted = 0;
    const auto deliver = [&](long long id) {
        const auto it =
            std::find_if(sent_.begin(), sent_.end(), [&](const Sent& s) { return s.id == id; });
        if (it == sent_.end()) return;
        // A copy, since erasing the entry ends the life of what `it` points to.
        const Sent sent = *it;
        sent_.erase(it);
        complete(sent);
        ++posted;
    };
    while (!refused_.empty()) {
        const long long id = refused_.front();
        refused_.pop_front();
        deliver(id);
    }
    // An id of 0 means that nothing more has finished.
    for (int id; (id = petals_web_http_next()) != 0;) deliver(id);
    return posted;
}

void WebHttp::complete(const Sent& sent) {
    const int id = static_cast<int>(sent.id);
    const bool image = sent.kind == "image";
    int status = 0, bytes = 0;
    bool ok = false;
    std::string error, note;
    // The browser never saw a refused request, so its error is supplied here and the status and
    // byte count stay 0.
    if (sent.started) {
        ok = petals_web_http_outcome(id, &status, &bytes) != 0;
        error = web::takeString(petals_web_http_error(id, 0));
        note = web::takeString(petals_web_http_error(id, 1));
    } else {
        error = "only http and https addresses are fetched";
    }
    AsyncEvent event;
    event.kind = image ? AsyncKind::ImageLoaded : AsyncKind::HttpResult;
    event.result.id = sent.id;
    // This tells only success or failure; the HTTP code goes into "http_status", and only when
    // there is one.
    event.result.status = ok ? 0 : -1;
    event.result.values["url"] = sent.url;
    if (status > 0) event.result.values["http_status"] = std::to_string(status);
    if (!ok) {
        event.result.values["error"] = error;
        platform_.log().line("http: " + sent.url + ": " + error);
    }
    if (!image) {
        std::string body;
        if (ok) {
            int length = 0;
            unsigned char* data = petals_web_http_body(id, &length);
            // Assigned by length, so zero bytes in the body don't cut it short. A failed post
            // still carries an empty "result".
            body.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
            std::free(data);
        }
        event.result.values["result"] = body;
    }
    if (ok && image) {
        int w = 0, h = 0;
        if (unsigned char* pixels = petals_web_http_picture(id, &w, &h)) {
            const std::string name = loadedImageName(sent.id);
            auto sprite = std::make_unique<Sprite>(name, w, h, 0, 0);
            // A picture the renderer cannot hold (larger than its largest texture, say)
            // is no picture: the overlay would dim the screen around nothing.
            const bool made = sprite->addFrame(pixels, w, h, w * 4, renderer_);
            std::free(pixels);
            if (made) {
                sprites_.add(std::move(sprite));
                // Remembered so that cancelAll can remove it.
                delivered_.push_back(name);
            } else {
                // The request still counts as ok: the event keeps status 0, and the reason goes to
                // the log and the journal.
                note = std::string("cannot make a sprite of it: ") + SDL_GetError();
            }
        }
    }
    // Comes after the outcome, texts, body and picture have been fetched, as they are all asked
    // for by this id.
    if (sent.started) petals_web_http_forget(id);
    if (ok && !note.empty()) platform_.log().line("http: " + sent.url + ": no picture: " + note);
    finishRequestRecord(platform_.journal(), sent.id, sent.kind, sent.url, ok ? "ok" : "failed",
                        status, static_cast<std::size_t>(bytes), ok ? note : error);
    platform_.post(std::move(event));
}

}  // namespace engine
