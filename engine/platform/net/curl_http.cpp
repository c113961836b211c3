#include "engine/platform/net/curl_http.h"

#include <SDL.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/net/curl_library.h"
#include "engine/platform/net/curl_transfer.h"
#include "engine/platform/net/picture_decode.h"
#include "engine/platform/request_record.h"

namespace engine {

namespace {

struct Request {
    long long id = 0;
    unsigned generation = 0;
    bool image = false;
    std::string url, body;
};

}  // namespace

struct CurlHttp::Finished {
    long long id = 0;
    unsigned generation = 0;
    bool image = false;
    std::string url;
    TransferOutcome outcome;
    // A decoded picture: its sprite with the mask made, and its pixels for the texture,
    // which only the main thread can make.
    std::unique_ptr<Sprite> sprite;
    BakedImage pixels;
    std::string pictureNote;  // why a body that arrived is no picture
};

// What the main thread and the worker share. Everything below `mutex` is guarded by it.
struct CurlHttp::Shared {
    Shared(const HttpLimits& l, std::string library) : limits(l), library(std::move(library)) {}
    void run();
    // Loads libcurl and sends transfers until told to stop (false) or until it has had
    // nothing to send for limits.idleMs (true, libcurl released); `pinned` is set for
    // good once libcurl may not be let go.
    bool session(bool& pinned);
    // Starts the worker on run() (mutex held).
    void start() {
        worker = std::thread([this] { run(); });
    }
    Finished finish(const Request& request, CurlTransfer& transfer, CURLcode result);
    // Wakes the worker from its wait (mutex held).
    void wake() {
        if (multi) curl->multi_wakeup(multi);
        changed.notify_one();
    }

    const HttpLimits limits;
    const std::string library;  // the libcurl the worker loads
    std::thread worker;
    std::mutex mutex;
    std::condition_variable changed;  // the worker's wait while it has no libcurl
    std::deque<Request> queued;
    std::deque<Finished> finished;
    unsigned generation = 0;  // raised by cancelAll: older transfers are abandoned
    bool stopping = false;
    // Published by the worker while it runs (null while it has none).
    const CurlLibrary* curl = nullptr;
    CURLM* multi = nullptr;
    std::string unavailable;  // set by the worker: why no transfer can start
};

void CurlHttp::Shared::run() {
    // Set once a transfer is abandoned, or ends in a timeout, perhaps while its name was
    // being looked up: with CURLOPT_QUICK_EXIT its resolver thread may still run inside
    // libcurl, which must then stay loaded.
    bool pinned = false;
    while (session(pinned)) {
        // Nothing to send for a while: libcurl goes until the next request comes.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || !queued.empty(); });
        if (stopping) break;
    }
    // SDL keeps this thread's error text (set by a picture that did not decode) until told.
    SDL_TLSCleanup();
}

bool CurlHttp::Shared::session(bool& pinned) {
    // Loading libcurl and its global set-up (OpenSSL's among it) happen here, off the
    // main thread; this libcurl is built thread-safe, so that is allowed.
    const CurlLoad& load = loadCurlLibrary(library);
    const CurlLibrary* c = load.library;
    std::string problem = load.error;
    CURLM* m = nullptr;
    if (c) {
        c->global_init(CURL_GLOBAL_DEFAULT);
        m = c->multi_init();
        if (!m) problem = "cannot start a transfer";
    }
    struct Active {
        Request request;
        std::unique_ptr<CurlTransfer> transfer;
    };
    std::vector<Active> active;
    const auto drop = [&](Active& a) {
        if (a.transfer->easy()) c->multi_remove_handle(m, a.transfer->easy());
        a.transfer.reset();
        pinned = true;
    };
    {
        std::lock_guard lock(mutex);
        if (m) {
            curl = c;
            multi = m;
        } else {
            unavailable = problem;
        }
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point idleSince = Clock::now();
    bool idle = false;  // the session ends to let libcurl go
    for (;;) {
        std::deque<Request> incoming;
        unsigned current;
        {
            std::unique_lock lock(mutex);
            // Without libcurl there is nothing to poll: the worker sleeps until there are
            // requests to fail or it is told to stop.
            if (!m) changed.wait(lock, [&] { return stopping || !queued.empty(); });
            if (stopping) break;
            incoming.swap(queued);
            current = generation;
        }
        for (Active& a : active)
            if (a.request.generation != current) drop(a);
        std::erase_if(active, [](const Active& a) { return !a.transfer; });
        if (!m) {
            // No libcurl, or it could not start: every transfer fails at once.
            std::lock_guard lock(mutex);
            for (Request& request : incoming) {
                Finished done;
                done.id = request.id, done.generation = request.generation;
                done.image = request.image, done.url = request.url;
                done.outcome.error = problem;
                finished.push_back(std::move(done));
            }
            continue;
        }
        for (Request& request : incoming) {
            if (request.generation != current) continue;
            auto transfer = std::make_unique<CurlTransfer>(*c, limits, request.image, request.url,
                                                           request.body);
            if (!transfer->easy() || c->multi_add_handle(m, transfer->easy()) != CURLM_OK) {
                Finished done = finish(request, *transfer, CURLE_FAILED_INIT);
                std::lock_guard lock(mutex);
                finished.push_back(std::move(done));
                continue;
            }
            active.push_back({std::move(request), std::move(transfer)});
        }
        int running = 0;
        c->multi_perform(m, &running);
        int left = 0;
        while (CURLMsg* message = c->multi_info_read(m, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto it = std::find_if(active.begin(), active.end(), [&](const Active& a) {
                return a.transfer->easy() == message->easy_handle;
            });
            if (it == active.end()) continue;
            const CURLcode result = message->data.result;
            if (result == CURLE_OPERATION_TIMEDOUT) pinned = true;
            c->multi_remove_handle(m, it->transfer->easy());
            Finished done = finish(it->request, *it->transfer, result);
            active.erase(it);
            std::lock_guard lock(mutex);
            if (done.generation == generation) finished.push_back(std::move(done));
        }
        long waitMs = 1000;
        if (!active.empty() || pinned) {
            idleSince = Clock::now();
        } else {
            const auto quiet =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - idleSince)
                    .count();
            if (quiet >= limits.idleMs) {
                std::lock_guard lock(mutex);
                // A request that came meanwhile is sent by this session, not the next.
                if (queued.empty() && !stopping) {
                    idle = true;
                    break;
                }
            }
            waitMs = std::clamp(limits.idleMs - long(quiet), 1L, waitMs);
        }
        // Returns on network activity, a timeout of a transfer, or wake().
        c->multi_poll(m, nullptr, 0, int(waitMs), nullptr);
    }
    for (Active& a : active) drop(a);
    active.clear();
    {
        std::lock_guard lock(mutex);
        curl = nullptr;
        multi = nullptr;
    }
    if (c) {
        if (m) c->multi_cleanup(m);
        c->global_cleanup();
        if (idle) releaseCurlLibrary(library);
    }
    return idle;
}

CurlHttp::Finished CurlHttp::Shared::finish(const Request& request, CurlTransfer& transfer,
                                            CURLcode result) {
    Finished done;
    done.id = request.id;
    done.generation = request.generation;
    done.image = request.image;
    done.url = request.url;
    if (transfer.easy()) {
        done.outcome = transfer.finish(result);
    } else {
        done.outcome.error = "cannot start a transfer";
    }
    if (done.image && done.outcome.ok) {
        // Decoded and masked here, so the main thread only makes the texture.
        const auto* bytes = reinterpret_cast<const unsigned char*>(done.outcome.body.data());
        DecodedPicture picture =
            decodePicture(bytes, done.outcome.body.size(), limits.picturePixels);
        switch (picture.verdict) {
            case DecodedPicture::Verdict::Decoded: {
                const BakedImage& p = picture.pixels;
                done.sprite = std::make_unique<Sprite>(loadedImageName(done.id), p.w, p.h, 0, 0);
                done.sprite->addFrame(p.rgba.data(), p.w, p.h, p.w * 4, nullptr);
                done.pixels = std::move(picture.pixels);
                break;
            }
            case DecodedPicture::Verdict::NotAPicture:
                done.pictureNote = picture.problem;
                break;
            case DecodedPicture::Verdict::TooLarge:
                done.outcome.ok = false;
                done.outcome.error = picture.problem;
                break;
        }
        done.outcome.body.clear();
    }
    return done;
}

CurlHttp::CurlHttp(Platform& platform, SpriteBank& sprites, HttpLimits limits,
                   const std::string& curlLibrary)
    : platform_(platform),
      sprites_(sprites),
      shared_(std::make_unique<Shared>(limits,
                                       curlLibrary.empty() ? systemCurlLibrary() : curlLibrary)) {}

CurlHttp::~CurlHttp() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->wake();
    }
    if (shared_->worker.joinable()) shared_->worker.join();
}

long long CurlHttp::loadImage(const std::string& url) { return send("image", url, ""); }

long long CurlHttp::post(const std::string& url, const std::string& body) {
    return send("post", url, body);
}

long long CurlHttp::send(const char* kind, const std::string& url, const std::string& body) {
    const long long id = platform_.nextRequestId();
    platform_.journal().requests.push_back(
        Record{}.add("id", double(id)).add("kind", kind).add("url", url).add("outcome", "pending"));
    sent_.push_back({id, kind, url});
    Request request;
    request.id = id;
    request.image = std::string(kind) == "image";
    request.url = url;
    request.body = body;
    std::lock_guard lock(shared_->mutex);
    request.generation = shared_->generation;
    if (!fetchableAddress(url)) {
        // Refused before it is sent; it still completes later, as every request does.
        Finished done;
        done.id = id;
        done.generation = request.generation;
        done.image = request.image;
        done.url = url;
        done.outcome.error = "only http and https addresses are fetched";
        shared_->finished.push_back(std::move(done));
        return id;
    }
    shared_->queued.push_back(std::move(request));
    if (shared_->worker.joinable())
        shared_->wake();
    else if (!held_)
        shared_->start();
    return id;
}

void CurlHttp::holdTransfers() { held_ = true; }

void CurlHttp::releaseTransfers() {
    held_ = false;
    std::lock_guard lock(shared_->mutex);
    if (!shared_->worker.joinable() && !shared_->queued.empty()) shared_->start();
}

void CurlHttp::cancelAll() {
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->generation;
        shared_->queued.clear();
        shared_->finished.clear();
        shared_->wake();
    }
    for (const Sent& s : sent_) finishRecord(s, "cancelled", 0, 0, "abandoned");
    sent_.clear();
    for (const std::string& name : delivered_) sprites_.remove(name);
    delivered_.clear();
}

int CurlHttp::deliverFinished() {
    std::deque<Finished> done;
    unsigned current;
    std::string unavailable;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->finished.empty()) return 0;
        done.swap(shared_->finished);
        current = shared_->generation;
        if (!toldUnavailable_) unavailable = shared_->unavailable;
    }
    if (!unavailable.empty()) {
        // Said once, where the person at the terminal sees it: every transfer of the run
        // will fail the same way (each one's own line says so too).
        platform_.log().warn("http: no transfer can be made: " + unavailable);
        toldUnavailable_ = true;
    }
    int posted = 0;
    for (Finished& f : done) {
        if (f.generation != current) continue;
        complete(f);
        ++posted;
    }
    return posted;
}

void CurlHttp::complete(Finished& f) {
    Sent sent{f.id, f.image ? "image" : "post", f.url};
    std::erase_if(sent_, [&](const Sent& s) { return s.id == f.id; });
    AsyncEvent event;
    event.kind = f.image ? AsyncKind::ImageLoaded : AsyncKind::HttpResult;
    event.result.id = f.id;
    event.result.status = f.outcome.ok ? 0 : -1;
    event.result.values["url"] = f.url;
    if (f.outcome.httpStatus > 0)
        event.result.values["http_status"] = std::to_string(f.outcome.httpStatus);
    if (!f.outcome.ok) {
        event.result.values["error"] = f.outcome.error;
        platform_.log().line("http: " + f.url + ": " + f.outcome.error);
    }
    if (!f.image) event.result.values["result"] = f.outcome.body;
    if (f.sprite) {
        const std::string name = f.sprite->name();
        bool made = true;
        if (renderer_) {
            // Made now, not when first drawn. A picture the renderer cannot hold (larger
            // than its largest texture, say) is no picture: the overlay would dim the
            // screen around nothing.
            f.sprite->keepForTexture(0, std::move(f.pixels), renderer_);
            made = f.sprite->texture(0) != nullptr;
        }
        f.pixels = BakedImage{};  // the texture holds them now
        if (made) {
            sprites_.add(std::move(f.sprite));
            // Names of pictures the game has deleted since go: a long run delivers many.
            std::erase_if(delivered_, [&](const std::string& n) { return !sprites_.find(n); });
            delivered_.push_back(name);
        } else {
            f.pictureNote = std::string("cannot make a sprite of it: ") + SDL_GetError();
        }
    }
    if (!f.pictureNote.empty())
        platform_.log().line("http: " + f.url + ": no picture: " + f.pictureNote);
    finishRecord(sent, f.outcome.ok ? "ok" : "failed", f.outcome.httpStatus, f.outcome.bytes,
                 f.outcome.ok ? f.pictureNote : f.outcome.error);
    platform_.post(std::move(event));
}

void CurlHttp::finishRecord(const Sent& sent, const char* outcome, long httpStatus,
                            std::size_t bytes, const std::string& error) {
    finishRequestRecord(platform_.journal(), sent.id, sent.kind, sent.url, outcome, httpStatus,
                        bytes, error);
}

}  // namespace engine
