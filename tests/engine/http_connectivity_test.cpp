// Connectivity for the ads extension: reading the route tables, the watch that keeps
// the answer fresh without ever making the caller wait, and the desktop ads extension
// that records its calls as the recorder does and sends no events.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/desktop_ads.h"
#include "engine/platform/net/route_watch.h"
#include "engine/platform/null/null_platform.h"
#include "sdl_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Starts each IPv4 table in this file; the rows of a TableCase are appended to it, so header_only
// with its empty string still gives the parser a table with a heading.
const char* const kIpv4Head =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Holds plain pointers and owns nothing, so the text behind table has to outlive the loop that
// reads it. IPv4 cases hold only the rows below the heading, IPv6 cases the whole table.
struct TableCase {
    const char* name;
    const char* table;
    bool connected;
};

const TableCase kIpv4[] = {
    {"default_route_up", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
    {"only_a_local_network", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
    {"default_route_down", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
    {"default_on_loopback", "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
    {"header_only", "", false},
    {"garbage", "eth0 zz\n\n\t\t\n", false},
};

// This table has no heading. The reject row below has the same all-zero destination and 00 prefix
// as this one, so the destination alone cannot settle the answer.
const char* const kV6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n";
const char* const kV6Reject =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";
const char* const kV6Link =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000002 00000000 00000001     eth0\n";

TEST(RouteTables, Ipv4DefaultRoute) {
    for (const TableCase& c : kIpv4) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::ipv4DefaultRoute(std::string(kIpv4Head) + c.table), c.connected);
    }
}

TEST(RouteTables, Ipv6DefaultRoute) {
    // The default route stands last, so the parser must go on past two rows that do not count. The
    // string needs a name because the case keeps only its c_str().
    const std::string allThree = std::string(kV6Link) + kV6Reject + kV6Default;
    const TableCase cases[] = {
        {"default_via_a_router", kV6Default, true},
        {"loopback_reject_route", kV6Reject, false},
        {"link_local_only", kV6Link, false},
        {"all_three", allThree.c_str(), true},
        {"empty", "", false},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::ipv6DefaultRoute(c.table), c.connected);
    }
}

class Watch : public ::testing::Test {
protected:
    void SetUp() override { dir = sdl_test::tempDir("routes"); }
    // Runs after the test body has ended, so a watch declared there is already destroyed when its
    // files go.
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream replaces the old text and closes at the end of the statement, so
        // the whole table is written when write returns.
        std::ofstream(dir / name) << text;
    }
    std::string path(const std::string& name) { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(Watch, FollowsTheTableWhileItChanges) {
    write("route", std::string(kIpv4Head));
    engine::RouteWatch watch(std::chrono::milliseconds(10), path("route"), path("none"));
    EXPECT_FALSE(watch.connected());  // the first answer is already the table's
    write("route", std::string(kIpv4Head) + kIpv4[0].table);
    const auto until = Clock::now() + std::chrono::seconds(5);
    // connected() gives the latest known answer without waiting for a new reading, so the change
    // has to be polled for. The deadline turns a watch that never notices into a failure instead
    // of a hang.
    while (!watch.connected() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(watch.connected());
}

TEST_F(Watch, EitherFamilyWillDo) {
    write("route", std::string(kIpv4Head));
    write("ipv6", kV6Default);
    // The IPv4 table has only its heading and would give false alone, so a true answer must come
    // from the IPv6 one.
    engine::RouteWatch watch(std::chrono::seconds(3), path("route"), path("ipv6"));
    EXPECT_TRUE(watch.connected());
}

TEST_F(Watch, WithoutRouteTablesAssumesConnected) {
    // Tables that cannot be read differ from a table without routes: the heading alone gave false
    // above, two absent files give true.
    engine::RouteWatch watch(std::chrono::seconds(3), path("none4"), path("none6"));
    EXPECT_TRUE(watch.connected());
}

TEST_F(Watch, EndsWithoutWaitingOutItsPause) {
    // The pause is an hour: a watch that waited it out would hang here until the test's
    // timeout.
    engine::RouteWatch watch(std::chrono::hours(1), path("none4"), path("none6"));
    watch.connected();
}

TEST(DesktopAds, RecordsEveryCallAsTheRecorderDoesAndSendsNoEvents) {
    // Two platforms keep the journals apart, so the same calls can be compared entry by entry.
    engine::NullPlatform recorded, desktop;
    engine::DesktopAds ads(desktop);
    for (engine::AdsExtension* a : {static_cast<engine::AdsExtension*>(&recorded.ads()),
                                    static_cast<engine::AdsExtension*>(&ads)}) {
        a->initInterstitial("unit/1");
        a->initBanner("unit/2", 6);
        a->setConsent(true);
        a->showBanner(true);
        a->showBanner(false);
        a->showInterstitial();
        a->connected();
    }
    EXPECT_EQ(desktop.journal().adsCalls, recorded.journal().adsCalls);
    // Six entries for the six calls before connected(), which adds none. The count also keeps two
    // empty journals from passing as equal.
    EXPECT_EQ(desktop.journal().adsCalls.size(), 6u);
    // Leaves time for an event sent from another thread to arrive before the queue is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(desktop.takeAsync().empty());
}

using AdsOnPlatform = sdl_test::HeadlessFixture;

TEST_F(AdsOnPlatform, TheSdlPlatformAsksTheRouteTables) {
    // Both sides ask about the machine the test runs on, so the check holds with or without a
    // network.
    EXPECT_EQ(platform->ads().connected(), engine::RouteWatch().check());
    platform->ads().showBanner(true);
    EXPECT_EQ(platform->journal().adsCalls.back(), "show_banner_top_below_status_bar");
}

}  // namespace
