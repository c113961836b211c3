#include "engine/platform/net/curl_transfer.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "20 s", "1.5 s".
std::string secondsText(long ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

}  // namespace

CurlTransfer::CurlTransfer(const CurlLibrary& curl, const HttpLimits& limits, bool image,
                           const std::string& url, const std::string& postBody)
    : curl_(curl), limits_(limits), cap_(image ? limits.imageBytes : limits.postBytes) {
    easy_ = curl.easy_init();
    if (!easy_) return;
    curl.easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_);
    // The worker is one of several threads: libcurl must not use signals for timeouts
    // (the threaded resolver needs none).
    curl.easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A transfer removed during its name lookup would otherwise wait for the resolver
    // thread, and an exit or restart for as long as a dead name server takes.
    curl.easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl.easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onBody);
    curl.easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl.easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
    curl.easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    // An answer without a status line is no HTTP answer (libcurl's default; said, since the
    // log line for it depends on it).
    curl.easy_setopt(easy_, CURLOPT_HTTP09_ALLOWED, 0L);
    curl.easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    curl.easy_setopt(easy_, CURLOPT_TIMEOUT_MS, limits.totalMs);
    curl.easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl.easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    // A stated Content-Length over the cap fails before the body; the write callback
    // holds the cap for bodies without one.
    curl.easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap_));
    curl.easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    const bool secure = startsWith(lower(url.substr(0, 8)), "https://");
    curl.easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl.easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy_, CURLOPT_MAXREDIRS, limits.redirects);
    curl.easy_setopt(easy_, CURLOPT_USERAGENT, "petals");
    if (!image) {
        curl.easy_setopt(easy_, CURLOPT_POST, 1L);
        curl.easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(postBody.size()));
        curl.easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, postBody.c_str());
    }
}

CurlTransfer::~CurlTransfer() {
    if (easy_) curl_.easy_cleanup(easy_);
}

std::size_t CurlTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    if (length > transfer.cap_ - transfer.body_.size()) {
        transfer.overCap_ = true;
        return 0;  // anything but `length` makes libcurl abort the transfer
    }
    transfer.body_.append(data, length);
    return length;
}

std::size_t CurlTransfer::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    transfer.headerBytes_ += length;
    if (transfer.headerBytes_ > transfer.limits_.headerBytes) {
        transfer.overHeaders_ = true;
        return 0;  // aborts the transfer
    }
    transfer.headerSeen_ = true;
    // A blank line ends an answer's headers; a status line starts the next answer's.
    const bool blank = length <= 2 && (data[0] == '\r' || data[0] == '\n');
    if (blank) transfer.headersEnded_ = true;
    if (length >= 5 && std::equal(data, data + 5, "HTTP/")) transfer.headersEnded_ = false;
    return length;
}

long CurlTransfer::info(CURLINFO what) const {
    long value = 0;
    curl_.easy_getinfo(easy_, what, &value);
    return value;
}

TransferOutcome CurlTransfer::finish(CURLcode result) {
    TransferOutcome out;
    curl_.easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &out.httpStatus);
    out.bytes = body_.size();
    if (result != CURLE_OK || overCap_) {
        out.error = failure(result);
    } else if (out.httpStatus >= 400) {
        out.error = "HTTP status " + std::to_string(out.httpStatus);
    } else {
        out.ok = true;
        out.body = std::move(body_);
    }
    return out;
}

std::string CurlTransfer::failure(CURLcode result) const {
    if (overCap_ || result == CURLE_FILESIZE_EXCEEDED) return "body larger than " + sizeText(cap_);
    if (overHeaders_) return "headers larger than " + sizeText(limits_.headerBytes);
    const std::string detail = error_[0] ? error_ : curl_.easy_strerror(result);
    const bool redirected = info(CURLINFO_REDIRECT_COUNT) > 0;
    switch (result) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            // The address itself was checked before it was sent, so without a redirect this
            // is the answer's first line: none at all (HTTP/0.9), or one libcurl cannot read.
            if (redirected) return "redirect to another scheme (" + detail + ")";
            if (detail.find("HTTP/0.9") != std::string::npos)
                return "not an HTTP answer (no status line)";
            return "bad status line (" + detail + ")";
        case CURLE_URL_MALFORMAT:
            if (redirected) return "redirect to an address that cannot be read (" + detail + ")";
            return detail;
        case CURLE_WEIRD_SERVER_REPLY:
            return "malformed answer (" + detail + ")";
        case CURLE_OUT_OF_MEMORY:
            // libcurl refuses a header line longer than it will hold with this code.
            if (headerSeen_ && !headersEnded_)
                return "a header line longer than " + sizeText(CURL_MAX_HTTP_HEADER);
            return "out of memory (" + detail + ")";
        case CURLE_FAILED_INIT:
            return "cannot start a transfer";
        case CURLE_TOO_MANY_REDIRECTS:
            return "more than " + std::to_string(limits_.redirects) + " redirects";
        case CURLE_OPERATION_TIMEDOUT: {
            if (detail.find("too slow") != std::string::npos)
                return "too slow (under " + std::to_string(limits_.lowSpeedBytes) +
                       " bytes/s for " + std::to_string(limits_.lowSpeedSeconds) + " s)";
            curl_off_t connected = 0;
            curl_.easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &connected);
            if (connected == 0) return "no connection within " + secondsText(limits_.connectMs);
            return "no complete answer within " + secondsText(limits_.totalMs);
        }
        case CURLE_GOT_NOTHING:
            return "connection closed before any answer";
        case CURLE_RECV_ERROR:
            // Also how libcurl reports a chunked body it cannot read.
            if (detail.find("chunk") != std::string::npos)
                return "damaged chunked body (" + detail + ")";
            return "connection closed early (" + detail + ")";
        case CURLE_PARTIAL_FILE:
            return "connection closed early (" + detail + ")";
        case CURLE_COULDNT_CONNECT:
            return "cannot connect (" + detail + ")";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "cannot find the host (" + detail + ")";
        default:
            return detail;
    }
}

}  // namespace engine
