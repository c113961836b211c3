// An exit while a name is still being looked up: the HTTP client must not wait for the
// lookup. This test binary answers names ending in ".slow.invalid" after ten minutes (a
// name server that has gone away); every other name goes to the C library as usual.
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
#include "engine/platform/null/null_platform.h"

namespace {

std::atomic<bool> lookupStarted{false};

bool isSlow(const char* node) {
    constexpr std::string_view suffix = ".slow.invalid";
    const std::string_view name = node ? node : "";
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

}  // namespace

// libcurl's resolver thread calls this one: the executable's definition comes first.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    if (isSlow(node)) {
        lookupStarted = true;
        std::this_thread::sleep_for(std::chrono::minutes(10));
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

}  // namespace
