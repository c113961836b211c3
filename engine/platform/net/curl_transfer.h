// One transfer on a libcurl easy handle: set up under the bounds of HttpLimits, its body
// gathered under the size cap, and its ending told in words for the log. Used by the
// HTTP worker only (one thread).
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "engine/platform/net/curl_library.h"
#include "engine/platform/net/http_limits.h"
#include "engine/platform/url_policy.h"

namespace engine {

struct TransferOutcome {
    bool ok = false;
    long httpStatus = 0;  // 0 when no server answered
    std::size_t bytes = 0;
    std::string error;  // why it failed, when !ok
    std::string body;   // the body received (under the cap)
};

class CurlTransfer {
public:
    // A picture download (GET) or, when !image, a POST of `postBody`, on `curl` (which
    // must outlive it). Only http and https are spoken; redirects stay on the address's
    // scheme, except http to https.
    CurlTransfer(const CurlLibrary& curl, const HttpLimits& limits, bool image,
                 const std::string& url, const std::string& postBody);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // The easy handle, to add to a multi handle; null when libcurl could not make one.
    CURL* easy() const { return easy_; }
    // Once libcurl reports the transfer done with `result`: what came of it. A status of
    // 400 or more is a failure too.
    TransferOutcome finish(CURLcode result);

private:
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    std::string failure(CURLcode result) const;
    long info(CURLINFO what) const;

    const CurlLibrary& curl_;
    HttpLimits limits_;
    CURL* easy_ = nullptr;
    std::size_t cap_;
    bool overCap_ = false;
    std::size_t headerBytes_ = 0;  // of every answer so far, redirects' included
    bool overHeaders_ = false;
    bool headerSeen_ = false;    // a status line or header has come
    bool headersEnded_ = false;  // the last answer's headers have ended with a blank line
    std::string body_;
    char error_[CURL_ERROR_SIZE] = {};
};

}  // namespace engine
