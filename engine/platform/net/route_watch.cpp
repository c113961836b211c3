/*
 * Finds out from the text of two route tables whether a default route exists, and keeps that
 * answer fresh on a worker thread. The first connected() call reads the tables itself and starts
 * the worker; later calls only load the atomic. The mutex guards the stop flag alone, which the
 * destructor sets before it wakes and joins the worker.
 */
#include "engine/platform/net/route_watch.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT

unsigned long hex(const std::string& text) {
    try {
        // Text that is no hex number, or one too large, counts as no flags, so its route is not
        // up.
        return std::stoul(text, nullptr, 16);
    } catch (...) {
        return 0;
    }
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

bool ipv4DefaultRoute(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        std::istringstream columns(line);
        std::string iface, destination, gateway, flags;
        if (!(columns >> iface >> destination >> gateway >> flags)) continue;
        if (iface != "lo" && destination == "00000000" && (hex(flags) & kRouteUp)) return true;
    }
    return false;
}

bool ipv6DefaultRoute(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream columns(line);
        std::string destination, prefix, source, sourcePrefix, next, metric, refs, use, flags,
            iface;
        if (!(columns >> destination >> prefix >> source >> sourcePrefix >> next >> metric >>
              refs >> use >> flags >> iface))
            continue;
        const unsigned long f = hex(flags);
        // The zero address needs prefix 00 as well: with prefix 80 (128 bits) it names a single
        // address, not every destination.
        if (iface != "lo" && prefix == "00" && destination == std::string(32, '0') &&
            (f & kRouteUp) && !(f & kRouteReject))
            return true;
    }
    return false;
}

RouteWatch::RouteWatch(std::chrono::milliseconds every, std::string ipv4Table,
                       std::string ipv6Table)
    : every_(every), ipv4Table_(std::move(ipv4Table)), ipv6Table_(std::move(ipv6Table)) {}

RouteWatch::~RouteWatch() {
    {
        // Set under the lock, so the worker cannot miss it between testing the flag and going to
        // sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool RouteWatch::connected() {
    if (!started_) {
        started_ = true;
        // Stored before the thread starts, so this answer cannot overwrite a newer one from the
        // worker.
        connected_ = check();
        worker_ = std::thread([this] { run(); });
    }
    return connected_;
}

bool RouteWatch::check() const {
    std::string v4, v6;
    const bool haveV4 = readFile(ipv4Table_, v4), haveV6 = readFile(ipv6Table_, v6);
    if (!haveV4 && !haveV6) return true;  // no route tables to read: see the header
    return (haveV4 && ipv4DefaultRoute(v4)) || (haveV6 && ipv6DefaultRoute(v6));
}

void RouteWatch::run() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, every_, [this] { return stopping_; })) {
        // The tables are read unlocked, so the destructor can set the flag meanwhile; its join
        // still waits for the read to end.
        lock.unlock();
        connected_ = check();
        lock.lock();
    }
}

}  // namespace engine
