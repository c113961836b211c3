// A loopback HTTP server for the HTTP client's tests, with routes that misbehave the
// ways a real server can: errors, stalls, early closes, broken and oversized pictures,
// bad redirects. It listens on 127.0.0.1 on a free port; slow routes end as soon as the
// server stops, so a test never waits them out.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace http_test {

// A w x h PNG of varied pixels, made with SDL_image.
std::string pngBytes(int w, int h);
// `png` with the width and height of its IHDR chunk replaced (its CRC made to match).
std::string withStatedSize(std::string png, std::uint32_t w, std::uint32_t h);

class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // http://127.0.0.1:<port><path>
    std::string url(const std::string& path) const;
    // Requests that reached a handler so far.
    int handled() const { return handled_; }
    // The size of the PNG that /ok.png serves.
    static constexpr int kOkW = 8, kOkH = 6;

private:
    // Waits up to `ms` or until the server stops; false once it is stopping.
    bool pause(int ms) const;

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> handled_{0};
};

// A loopback TCP server with no HTTP library in it: each connection gets the bytes that
// its request's path names, exactly as given, and is then closed. For answers that a real
// server library would never send (no status line, broken headers, endless lines).
class RawServer {
public:
    explicit RawServer(std::map<std::string, std::string> answers);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    // http://127.0.0.1:<port><path>
    std::string url(const std::string& path) const;

private:
    void accept();
    void answer(int connection);

    const std::map<std::string, std::string> answers_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;  // guarded by mutex_
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
int closedPort();

}  // namespace http_test
