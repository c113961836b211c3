// Name lookups that outlast their transfer. An exit while a name is still being looked
// up: the HTTP client must not wait for the lookup. A transfer given up during its
// lookup: the resolver thread goes on inside libcurl, which must stay loaded however
// idle the client is. This test binary answers names ending in ".slow.invalid" after
// ten minutes (a name server that has gone away) and ".brief.invalid" after a second
// and a half; every other name goes to the C library as usual.
#include <dlfcn.h>
#include <netdb.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>

#include "engine/core/log.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/net/curl_http.h"
#include "engine/platform/net/curl_library.h"
#include "engine/platform/null/null_platform.h"

namespace {

std::atomic<bool> lookupStarted{false};
std::atomic<int> briefLookupsEnded{0};

bool endsWith(const char* node, std::string_view suffix) {
    const std::string_view name = node ? node : "";
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

bool curlLoaded() {
    void* handle = dlopen(engine::systemCurlLibrary(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

}  // namespace

// libcurl's resolver thread calls this one: the executable's definition comes first.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    if (endsWith(node, ".slow.invalid")) {
        lookupStarted = true;
        std::this_thread::sleep_for(std::chrono::minutes(10));
        return EAI_AGAIN;
    }
    if (endsWith(node, ".brief.invalid")) {
        lookupStarted = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ++briefLookupsEnded;
        return EAI_AGAIN;
    }
    using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}

namespace {

// A client that waited for the lookup would hang here until the test's timeout.
TEST(HttpResolver, AnExitDuringANameLookupDoesNotWaitForIt) {
    engine::Log log;
    log.toStderr(false);
    engine::NullPlatform platform;
    platform.useLog(log);
    engine::SpriteBank sprites;
    auto http = std::make_unique<engine::CurlHttp>(platform, sprites);
    http->loadImage("http://promo.slow.invalid/card.png");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!lookupStarted && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(lookupStarted) << "the address was never looked up";
    http.reset();
    EXPECT_TRUE(platform.takeAsync().empty());
}

// The client lets libcurl go when idle; a transfer that ends before its lookup must keep
// it, or the lookup's thread returns into unloaded code and the process dies. One case a
// test: the first one keeps libcurl in its process for good.
void giveUpDuringALookup(bool cancel) {
    if (curlLoaded()) GTEST_SKIP() << "libcurl is loaded already: nothing to see it go";
    engine::Log log;
    log.toStderr(false);
    engine::NullPlatform platform;
    platform.useLog(log);
    engine::SpriteBank sprites;
    engine::HttpLimits limits;
    limits.totalMs = 200;
    limits.idleMs = 50;
    engine::CurlHttp http(platform, sprites, limits);
    lookupStarted = false;
    const int ended = briefLookupsEnded;
    http.loadImage("http://card.brief.invalid/x.png");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!lookupStarted && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(lookupStarted) << "the address was never looked up";
    if (cancel) http.cancelAll();
    // Well past the idle time, and past the lookup's return into libcurl.
    while (briefLookupsEnded == ended && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(curlLoaded());
}

TEST(HttpResolver, ATransferCancelledDuringItsLookupKeepsLibcurlLoaded) {
    giveUpDuringALookup(true);
}

TEST(HttpResolver, ATransferTimedOutDuringItsLookupKeepsLibcurlLoaded) {
    giveUpDuringALookup(false);
}

}  // namespace
