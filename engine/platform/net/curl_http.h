// CurlHttp: the real HTTP client. Transfers run on one worker thread on libcurl's multi
// interface (with its threaded resolver), so the frame never waits on the network.
//
// - loadImage() / post() return a request id at once and put the transfer in a queue
//   for the worker. The worker starts with the first request (not before transfers are
//   released, when they are held) and loads libcurl then (curl_library.h), so a run
//   that sends none costs nothing, not even at start-up. With no transfer for
//   HttpLimits::idleMs it lets libcurl go, and loads it again for the next request.
//   Without a libcurl every transfer fails with the reason, and the log warns once.
// - The worker receives under the bounds of HttpLimits, decodes pictures (PNG only,
//   pixels capped from the header), makes each one a sprite with its mask (one frame,
//   origin at the top-left, named loadedImageName(id)) and queues what has finished.
// - deliverFinished(), on the main thread between frames, makes each picture's texture
//   (all a frame pays for it), puts the sprite in the bank, completes the journal record,
//   logs a failure and posts the ImageLoaded / HttpResult event.
//
// Events: status 0 for success, -1 for any failure; values "url", "http_status" (when
// the server answered), "error" (why it failed) and, for HttpResult, "result" (the
// body; empty on failure). A picture whose body arrived but is no picture (not a PNG,
// zero-sized, truncated) completes with status 0 and no sprite: the game sees a picture
// that does not exist.
//
// While the journal is kept, it gets one record per transfer when it is sent (id, kind,
// url, outcome "pending"); when it ends that record, or a new one if a dump took it
// meanwhile, gets the outcome ("ok", "failed" or "cancelled"), http_status, bytes and error.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/net/http_limits.h"
#include "engine/platform/platform.h"

struct SDL_Renderer;

namespace engine {

class SpriteBank;

class CurlHttp : public Http {
public:
    // Pictures go into `sprites`; `platform` gives request ids, the journal, the log and
    // the inbox. Both must outlive the client. `curlLibrary` is the libcurl to load, by
    // file name or path; empty for the one the build names.
    CurlHttp(Platform& platform, SpriteBank& sprites, HttpLimits limits = {},
             const std::string& curlLibrary = "");
    // Wakes the worker, abandons transfers under way and joins it; pictures not yet
    // delivered are freed. Returns without waiting on any server.
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    // Pictures delivered from now on get textures of `renderer` (null: masks only).
    void setRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    // Called before the first request, holds the worker (and libcurl's loading) back:
    // requests wait in the queue until releaseTransfers(), which starts the worker for
    // them, so the game's first frame does not share the machine with them. A worker
    // already running is not held.
    void holdTransfers();
    void releaseTransfers();

    long long loadImage(const std::string& url) override;
    long long post(const std::string& url, const std::string& body) override;
    // Abandons every transfer: none of them sends an event, pictures not yet delivered
    // are freed and pictures already delivered are taken out of the sprite bank.
    void cancelAll() override;

    // Main thread: hands what has finished to the platform's inbox, in the order the
    // transfers finished. Returns how many events it posted.
    int deliverFinished();
    // Transfers sent and not yet delivered or cancelled.
    std::size_t inFlight() const { return sent_.size(); }

private:
    struct Shared;
    struct Finished;
    struct Sent {
        long long id;
        std::string kind, url;
    };
    long long send(const char* kind, const std::string& url, const std::string& body);
    void complete(Finished& done);
    // Completes the journal record of `sent` (or adds one when a dump took it).
    void finishRecord(const Sent& sent, const char* outcome, long httpStatus, std::size_t bytes,
                      const std::string& error);

    Platform& platform_;
    SpriteBank& sprites_;
    SDL_Renderer* renderer_ = nullptr;
    bool held_ = false;
    std::unique_ptr<Shared> shared_;      // the queues and the worker
    std::vector<Sent> sent_;              // main thread's view of what is under way
    std::vector<std::string> delivered_;  // sprite names of delivered pictures
    bool toldUnavailable_ = false;        // the log has said why there is no libcurl
};

}  // namespace engine
