// Connectivity for the ads extension's query: whether the system has a default route.
// connected() must be cheap, since the game asks every few frames: a worker re-reads the
// route tables every few seconds and connected() only reads its latest answer.
//
// Linux: /proc/net/route (an IPv4 route to 00000000 that is up) or /proc/net/ipv6_route
// (an IPv6 route to ::/0 that is up and not a reject route), loopback excluded.
// Where neither table can be read (other systems), the answer is "connected": the
// transfers themselves say when there is no network.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// Whether the text of /proc/net/route names a default route that is up.
bool ipv4DefaultRoute(const std::string& table);
// Whether the text of /proc/net/ipv6_route names a default route that is up.
bool ipv6DefaultRoute(const std::string& table);

class RouteWatch {
public:
    explicit RouteWatch(std::chrono::milliseconds every = std::chrono::seconds(3),
                        std::string ipv4Table = "/proc/net/route",
                        std::string ipv6Table = "/proc/net/ipv6_route");
    // Stops the worker without waiting out its pause.
    ~RouteWatch();
    RouteWatch(const RouteWatch&) = delete;
    RouteWatch& operator=(const RouteWatch&) = delete;

    // The latest answer. The first call reads the tables once itself (a few
    // microseconds, so the first answer is real) and starts the worker.
    bool connected();
    // Reads the tables now (what the worker does each time).
    bool check() const;

private:
    void run();

    const std::chrono::milliseconds every_;
    const std::string ipv4Table_, ipv6Table_;
    std::atomic<bool> connected_{false};
    bool started_ = false;  // caller's thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by mutex_
    std::thread worker_;
};

}  // namespace engine
