// WebHttp: the HTTP client of the browser build, on the page's fetch (web_http.js). The
// same contract as the desktop's CurlHttp: a request id at once, the transfer off the
// frame under the bounds of HttpLimits, one journal record per transfer completed when
// it ends, the same events (ImageLoaded / HttpResult, status 0 or -1, values "url",
// "http_status", "error" and, for a POST, "result"), the same log lines for failures
// ("http: <url>: <why>") and for pictures that are none ("http: <url>: no picture: ...").
//
// What a browser does not let a page see is left to it: the time to connect (only the
// whole transfer's time is bounded) and the number of redirects (the browser's own
// limit); an https address never ends on http.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/net/http_limits.h"
#include "engine/platform/sdl/host.h"

namespace engine {

class WebHttp : public HostHttp {
public:
    WebHttp(Platform& platform, SpriteBank& sprites, HttpLimits limits = {});
    ~WebHttp() override;
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    long long loadImage(const std::string& url) override;
    long long post(const std::string& url, const std::string& body) override;
    // Abandons every transfer: none completes, delivered pictures leave the sprite bank.
    void cancelAll() override;
    void setRenderer(SDL_Renderer* renderer) override { renderer_ = renderer; }
    void holdTransfers() override { held_ = true; }
    void releaseTransfers() override;
    int deliverFinished() override;

private:
    struct Sent {
        long long id;
        std::string kind, url, body;
        bool started = false;
    };
    long long send(const char* kind, const std::string& url, const std::string& body);
    void start(Sent& sent);
    void complete(const Sent& sent);

    Platform& platform_;
    SpriteBank& sprites_;
    HttpLimits limits_;
    SDL_Renderer* renderer_ = nullptr;
    bool held_ = false;
    std::vector<Sent> sent_;              // under way (or held), in order
    std::deque<long long> refused_;       // ended before they were sent
    std::vector<std::string> delivered_;  // sprite names of delivered pictures
};

}  // namespace engine
