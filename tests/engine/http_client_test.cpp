// The HTTP client against a loopback server that misbehaves: what each kind of answer
// completes as (status, picture or not, the log line that says which bound broke), the
// journal, shutdown and cancelling with transfers under way, and the client wired into
// the SDL platform.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/net/curl_http.h"
#include "engine/platform/net/curl_library.h"
#include "engine/platform/null/null_platform.h"
#include "http_test_server.h"
#include "sdl_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::AsyncEvent;
using engine::AsyncKind;

// Short enough for a fast suite, long enough for a loaded machine.
engine::HttpLimits testLimits() {
    engine::HttpLimits limits;
    limits.connectMs = 2000;
    limits.totalMs = 2000;
    limits.lowSpeedBytes = 100;
    limits.lowSpeedSeconds = 1;
    limits.imageBytes = 64u << 10;
    limits.postBytes = 4u << 10;
    return limits;
}

// Runs `deliver` between pauses until every id of `ids` has its event or time is up.
template <class Deliver>
std::map<long long, AsyncEvent> waitFor(engine::Platform& platform, Deliver deliver,
                                        const std::vector<long long>& ids, int seconds = 15) {
    std::map<long long, AsyncEvent> out;
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (out.size() < ids.size() && Clock::now() < until) {
        deliver();
        for (AsyncEvent& e : platform.takeAsync()) out[e.result.id] = std::move(e);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return out;
}

const engine::Record* recordOf(const engine::Journal& journal, long long id) {
    for (const engine::Record& r : journal.requests)
        if (const auto* v = r.find("id"); v && *v == engine::Record::Value(double(id))) return &r;
    return nullptr;
}

std::string text(const engine::Record& r, const std::string& key) {
    const auto* v = r.find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "?";
}

// Answers a server library would not send, by path on the raw server.
std::map<std::string, std::string> rawAnswers() {
    const std::string ok = "Content-Length: 2\r\n\r\nok";
    std::string manyHeaders = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; manyHeaders.size() < (400u << 10); ++i)
        manyHeaders += "X-Header-" + std::to_string(i) + ": some value\r\n";
    return {
        {"/http09", "a body with no status line before it\r\n"},
        {"/bad_version", "HTTP/1.1 abc OK\r\n" + ok},
        {"/bad_code", "HTTP/1.1 2000 OK\r\n" + ok},
        {"/no_colon", "HTTP/1.1 200 OK\r\nA header without its colon\r\n" + ok},
        {"/bad_length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nok"},
        {"/bad_chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nok\r\n0\r\n\r\n"},
        {"/many_headers", manyHeaders + ok},
        {"/long_line", "HTTP/1.1 200 OK\r\nX-Long: " + std::string(300u << 10, 'a') + "\r\n" + ok},
        {"/nothing", ""},
        {"/redirect_bad", "HTTP/1.1 302 Found\r\nLocation: http://[::1\r\n" + ok},
    };
}

class HttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        log.toStderr(false);
        platform.useLog(log);
    }
    std::map<long long, AsyncEvent> wait(engine::CurlHttp& http,
                                         const std::vector<long long>& ids) {
        return waitFor(
            platform, [&] { http.deliverFinished(); }, ids);
    }
    // The log lines written so far that name `url`.
    std::vector<std::string> linesAbout(const std::string& url) {
        for (std::string& line : log.take()) lines.push_back(std::move(line));
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.find(url + ":") != std::string::npos) out.push_back(line);
        return out;
    }

    engine::Log log;
    std::vector<std::string> lines;
    engine::NullPlatform platform;
    engine::SpriteBank sprites;
    http_test::TestServer server;
    http_test::RawServer raw{rawAnswers()};
};

struct Row {
    const char* name;
    bool post;
    const char* address;  // a path on the test server, "raw:" and a path on the raw one, or
                          // a whole address
    int status;
    const char* httpStatus;  // "" when no server answered
    int spriteW, spriteH;    // 0 x 0: no picture
    const char* logLine;     // what the one log line says after "http: <url>: "; "" for none
    const char* result;      // a POST's "result"
    // The time limit that ends it, if one does. Each row runs under limits that leave
    // the other limit far off, so that a loaded machine cannot end it first.
    enum class Cut { None, LowSpeed, Total } cut = Cut::None;
};

const Row kRows[] = {
    {"picture", false, "/ok.png", 0, "200", 8, 6, "", ""},
    {"picture_after_redirect", false, "/redirect_ok", 0, "200", 8, 6, "", ""},
    {"picture_one_pixel_wide", false, "/thin.png", 0, "200", 1, 5, "", ""},
    {"not_found", false, "/missing.png", -1, "404", 0, 0, "HTTP status 404", ""},
    {"server_error", false, "/error.png", -1, "500", 0, 0, "HTTP status 500", ""},
    {"stalls", false, "/stall", -1, "", 0, 0, "too slow (under 100 bytes/s for 1 s)", "",
     Row::Cut::LowSpeed},
    {"dribbles_past_the_limit", false, "/dribble", -1, "200", 0, 0, "no complete answer within 2 s",
     "", Row::Cut::Total},
    {"closes_early", false, "/early_close", -1, "200", 0, 0, "connection closed early", ""},
    {"truncated_png", false, "/truncated.png", 0, "200", 0, 0, "no picture: PNG does not decode",
     ""},
    {"png_zero_high", false, "/zero_high.png", 0, "200", 0, 0,
     "no picture: the PNG header gives a size of 8 x 0", ""},
    {"png_huge_header", false, "/huge_header.png", -1, "200", 0, 0,
     "picture larger than 1048576 pixels (100000 x 100000)", ""},
    {"not_a_png", false, "/not_png", 0, "200", 0, 0, "no picture: not a PNG", ""},
    {"huge_body_unstated", false, "/huge_stream", -1, "200", 0, 0, "body larger than 64 KiB", ""},
    {"huge_body_stated", false, "/huge_stated", -1, "200", 0, 0, "body larger than 64 KiB", ""},
    {"redirect_to_ftp", false, "/redirect_ftp", -1, "302", 0, 0, "redirect to another scheme", ""},
    {"redirect_to_file", false, "/redirect_file", -1, "302", 0, 0, "redirect to another scheme",
     ""},
    {"redirect_loop", false, "/loop", -1, "302", 0, 0, "more than 3 redirects", ""},
    {"not_http", false, "ftp://127.0.0.1/ok.png", -1, "", 0, 0,
     "only http and https addresses are fetched", ""},
    // Each way an answer can be wrong has its own words.
    {"http09_answer", false, "raw:/http09", -1, "", 0, 0, "not an HTTP answer (no status line)",
     ""},
    {"bad_status_version", false, "raw:/bad_version", -1, "", 0, 0,
     "bad status line (Unsupported HTTP version in response)", ""},
    {"bad_status_code", false, "raw:/bad_code", -1, "", 0, 0,
     "bad status line (Unsupported response code in HTTP response)", ""},
    {"header_without_colon", false, "raw:/no_colon", -1, "200", 0, 0,
     "malformed answer (Header without colon)", ""},
    {"bad_content_length", false, "raw:/bad_length", -1, "200", 0, 0,
     "malformed answer (Invalid Content-Length: value)", ""},
    {"bad_chunk", false, "raw:/bad_chunk", -1, "200", 0, 0,
     "damaged chunked body (Illegal or missing hexadecimal sequence in chunked-encoding)", ""},
    {"too_many_headers", false, "raw:/many_headers", -1, "200", 0, 0, "headers larger than 64 KiB",
     ""},
    {"endless_header_line", false, "raw:/long_line", -1, "200", 0, 0,
     "a header line longer than 100 KiB", ""},
    {"empty_reply", false, "raw:/nothing", -1, "", 0, 0, "connection closed before any answer", ""},
    {"redirect_to_an_unreadable_address", false, "raw:/redirect_bad", -1, "302", 0, 0,
     "redirect to an address that cannot be read", ""},
    {"post_echo", true, "/echo", 0, "200", 0, 0, "", "echo:hello"},
    {"post_answer_too_long", true, "/big_answer", -1, "200", 0, 0, "body larger than 4 KiB", ""},
    {"post_server_error", true, "/error", -1, "500", 0, 0, "HTTP status 500", ""},
};

TEST_F(HttpClient, EachAnswerCompletesAsItShould) {
    // 2 s in all and a low-speed cut that cannot come first for the row the total time
    // ends; 1 s of low speed and 10 s in all for the row the low speed ends; time to spare
    // for every other row.
    engine::HttpLimits totalCut = testLimits(), speedCut = testLimits(), roomy = testLimits();
    totalCut.lowSpeedSeconds = 5;
    speedCut.totalMs = roomy.totalMs = 10000;
    roomy.lowSpeedSeconds = 5;
    engine::CurlHttp uncut(platform, sprites, roomy), lowSpeed(platform, sprites, speedCut),
        total(platform, sprites, totalCut);
    const auto clientFor = [&](Row::Cut cut) -> engine::CurlHttp& {
        return cut == Row::Cut::LowSpeed ? lowSpeed : cut == Row::Cut::Total ? total : uncut;
    };
    std::vector<long long> ids;
    std::vector<std::string> urls;
    for (const Row& row : kRows) {
        const std::string address = row.address;
        if (address.rfind("raw:", 0) == 0)
            urls.push_back(raw.url(address.substr(4)));
        else
            urls.push_back(address[0] == '/' ? server.url(address) : address);
        engine::CurlHttp& http = clientFor(row.cut);
        ids.push_back(row.post ? http.post(urls.back(), "hello") : http.loadImage(urls.back()));
    }
    const auto inFlight = [&] { return uncut.inFlight() + lowSpeed.inFlight() + total.inFlight(); };
    EXPECT_EQ(inFlight(), ids.size());
    const auto events = waitFor(
        platform,
        [&] {
            uncut.deliverFinished();
            lowSpeed.deliverFinished();
            total.deliverFinished();
        },
        ids);
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(events.count(ids[i]));
        const AsyncEvent& e = events.at(ids[i]);
        EXPECT_EQ(e.kind, row.post ? AsyncKind::HttpResult : AsyncKind::ImageLoaded);
        EXPECT_EQ(e.result.status, row.status);
        EXPECT_EQ(e.result.values.at("url"), urls[i]);
        const auto http_status = e.result.values.find("http_status");
        EXPECT_EQ(http_status == e.result.values.end() ? "" : http_status->second, row.httpStatus);
        EXPECT_EQ(e.result.values.count("error"), row.status < 0 ? 1u : 0u);
        if (row.post) {
            EXPECT_EQ(e.result.values.at("result"), row.result);
        }

        const engine::Sprite* sprite = sprites.find(engine::loadedImageName(ids[i]));
        if (row.spriteW > 0) {
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->width(), row.spriteW);
            EXPECT_EQ(sprite->height(), row.spriteH);
            EXPECT_EQ(sprite->frameCount(), 1);
            EXPECT_EQ(sprite->originX(), 0);
            EXPECT_EQ(sprite->originY(), 0);
        } else {
            EXPECT_EQ(sprite, nullptr);
        }

        const auto said = linesAbout(urls[i]);
        if (*row.logLine) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find("http: " + urls[i] + ": " + row.logLine), std::string::npos)
                << said[0];
        } else {
            EXPECT_TRUE(said.empty()) << said[0];
        }

        const engine::Record* record = recordOf(platform.journal(), ids[i]);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(text(*record, "kind"), row.post ? "post" : "image");
        EXPECT_EQ(text(*record, "outcome"), row.status == 0 ? "ok" : "failed");
        EXPECT_NE(record->find("bytes"), nullptr);
    }
    EXPECT_EQ(inFlight(), 0u);
}

TEST_F(HttpClient, JournalRecordsTheStartAndLaterTheEnd) {
    engine::CurlHttp http(platform, sprites, testLimits());
    const long long id = http.loadImage(server.url("/ok.png"));
    ASSERT_EQ(platform.journal().requests.size(), 1u);
    EXPECT_EQ(text(platform.journal().requests[0], "outcome"), "pending");
    // A dump takes the start; the end then comes as a record of its own.
    platform.journal().requests.clear();
    wait(http, {id});
    ASSERT_EQ(platform.journal().requests.size(), 1u);
    const engine::Record& end = platform.journal().requests[0];
    EXPECT_EQ(text(end, "url"), server.url("/ok.png"));
    EXPECT_EQ(text(end, "outcome"), "ok");
    EXPECT_EQ(*end.find("http_status"), engine::Record::Value(200.0));
}

TEST_F(HttpClient, ConnectionRefusedFailsCleanly) {
    engine::CurlHttp http(platform, sprites, testLimits());
    const std::string url =
        "http://127.0.0.1:" + std::to_string(http_test::closedPort()) + "/x.png";
    const long long id = http.loadImage(url);
    const auto events = wait(http, {id});
    ASSERT_TRUE(events.count(id));
    EXPECT_LT(events.at(id).result.status, 0);
    EXPECT_EQ(events.at(id).result.values.count("http_status"), 0u);
    const auto said = linesAbout(url);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("cannot connect"), std::string::npos) << said[0];
}

TEST_F(HttpClient, ShutdownWithTransfersUnderWayDoesNotWaitForThem) {
    // Without a time limit these transfers never end (the server dribbles until it
    // stops): a client that waited for them would hang here until the test's timeout.
    engine::HttpLimits endless;
    endless.totalMs = 0;
    auto http = std::make_unique<engine::CurlHttp>(platform, sprites, endless);
    for (int i = 0; i < 5; ++i) http->loadImage(server.url("/dribble"));
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (server.handled() < 5 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.handled(), 5);
    http.reset();
    EXPECT_TRUE(platform.takeAsync().empty()) << "an abandoned transfer still reported";
}

TEST_F(HttpClient, CancelAllAbandonsTransfersAndTakesBackPictures) {
    engine::CurlHttp http(platform, sprites, testLimits());
    const long long delivered = http.loadImage(server.url("/ok.png"));
    wait(http, {delivered});
    ASSERT_NE(sprites.find(engine::loadedImageName(delivered)), nullptr);

    const int before = server.handled();
    const long long finished = http.loadImage(server.url("/ok.png"));
    const long long underWay = http.loadImage(server.url("/stall"));
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (server.handled() < before + 2 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Time for the picture to finish on the worker without being delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    http.cancelAll();
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_EQ(sprites.find(engine::loadedImageName(delivered)), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(http.deliverFinished(), 0);
    EXPECT_TRUE(platform.takeAsync().empty());
    EXPECT_EQ(sprites.find(engine::loadedImageName(finished)), nullptr);
    for (long long id : {finished, underWay}) {
        const engine::Record* record = recordOf(platform.journal(), id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(text(*record, "outcome"), "cancelled");
    }

    // The client goes on working after a cancel.
    const long long after = http.loadImage(server.url("/ok.png"));
    const auto events = wait(http, {after});
    ASSERT_TRUE(events.count(after));
    EXPECT_NE(sprites.find(engine::loadedImageName(after)), nullptr);
}

bool curlLoaded() {
    void* handle = dlopen(engine::systemCurlLibrary(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// An idle client holds no libcurl (nor the libraries it brings), and the next request
// loads it again and completes as the first did.
TEST_F(HttpClient, LibcurlGoesWhileIdleAndComesBackForTheNextRequest) {
    if (curlLoaded()) GTEST_SKIP() << "libcurl is loaded already: nothing to see it go";
    engine::HttpLimits limits = testLimits();
    limits.idleMs = 50;
    engine::CurlHttp http(platform, sprites, limits);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const long long image = http.loadImage(server.url("/ok.png"));
        const long long post = http.post(server.url("/echo"), "hello");
        const auto events = wait(http, {image, post});
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events.at(image).result.status, 0);
        EXPECT_NE(sprites.find(engine::loadedImageName(image)), nullptr);
        EXPECT_EQ(events.at(post).result.values.at("result"), "echo:hello");
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (curlLoaded() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(curlLoaded());
    }
}

TEST_F(HttpClient, WithoutLibcurlEveryTransferFailsAndSaysWhy) {
    const std::string missing = "libpetals-no-such-curl.so.4";
    auto http = std::make_unique<engine::CurlHttp>(platform, sprites, testLimits(), missing);
    const std::string picture = server.url("/ok.png"), echo = server.url("/echo");
    const long long image = http->loadImage(picture);
    const long long post = http->post(echo, "hello");
    auto events = wait(*http, {image, post});
    // One more after the worker has found out: it fails the same way, warned of once.
    const long long again = http->loadImage(picture);
    events.merge(wait(*http, {again}));
    ASSERT_EQ(events.size(), 3u);
    for (const long long id : {image, post, again}) {
        SCOPED_TRACE(id);
        const AsyncEvent& e = events.at(id);
        EXPECT_EQ(e.result.status, -1);
        EXPECT_EQ(e.result.values.count("http_status"), 0u);
        const std::string& error = e.result.values.at("error");
        EXPECT_NE(error.find("libcurl could not be loaded"), std::string::npos) << error;
        EXPECT_NE(error.find(missing), std::string::npos) << error;
        EXPECT_EQ(text(*recordOf(platform.journal(), id), "outcome"), "failed");
    }
    EXPECT_EQ(events.at(post).result.values.at("result"), "");
    EXPECT_EQ(sprites.find(engine::loadedImageName(image)), nullptr);
    EXPECT_EQ(server.handled(), 0);
    EXPECT_EQ(linesAbout(picture).size(), 2u);
    EXPECT_EQ(linesAbout(echo).size(), 1u);
    const auto warnings = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find("no transfer can be made") != std::string::npos &&
               l.find(missing) != std::string::npos;
    });
    EXPECT_EQ(warnings, 1);
    // The worker, idle without libcurl, ends when told to: a client that left it
    // waiting would hang here until the test's timeout.
    http.reset();
    EXPECT_TRUE(platform.takeAsync().empty());
}

using HttpOnPlatform = sdl_test::HeadlessFixture;

// The platform's transfers wait for the first frame: none leaves before finishStarting(),
// all of them after it.
TEST_F(HttpOnPlatform, PicturesArriveAsSpritesWithTexturesBeforeTheirEvent) {
    http_test::TestServer server;
    const long long id = platform->http().loadImage(server.url("/ok.png"));
    const long long post = platform->http().post(server.url("/echo"), "x");
    // A whole transfer of another client to the same server: time enough for the held
    // ones to have reached it too, had they been sent.
    {
        engine::CurlHttp probe(*platform, platform->sprites());
        const long long probed = probe.post(server.url("/echo"), "probe");
        ASSERT_EQ(waitFor(*platform, [&] { probe.deliverFinished(); }, {probed}).size(), 1u);
    }
    EXPECT_EQ(server.handled(), 1);
    EXPECT_EQ(text(*recordOf(platform->journal(), id), "outcome"), "pending");

    platform->finishStarting();
    const auto events = waitFor(*platform, [] {}, {id, post});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.at(id).result.status, 0);
    EXPECT_EQ(events.at(post).result.values.at("result"), "echo:x");
    const engine::Sprite* sprite = platform->sprites().find(engine::loadedImageName(id));
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->textureWaiting(0));  // made when it arrived, not when drawn
    EXPECT_NE(sprite->texture(0), nullptr);
    // The mask and the frame's flags, made off the main thread, are the picture's.
    EXPECT_TRUE(sprite->frame(0).opaque);
    EXPECT_TRUE(
        sprite->solidAt(0, http_test::TestServer::kOkW - 1, http_test::TestServer::kOkH - 1));
}

TEST_F(HttpOnPlatform, ARestartAbandonsTheOldWorldsTransfersAndPictures) {
    http_test::TestServer server;
    platform->finishStarting();
    engine::Random random(1);
    engine::World world(log, random, platform->sprites(), *platform);
    engine::Room room;
    room.name = "only";
    world.addRoom(room);
    world.start();
    const long long picture = platform->http().loadImage(server.url("/ok.png"));
    waitFor(*platform, [] {}, {picture});
    ASSERT_NE(platform->sprites().find(engine::loadedImageName(picture)), nullptr);
    const long long underWay = platform->http().loadImage(server.url("/stall"));

    world.restart();
    world.runFrame(engine::FrameInput{});
    EXPECT_EQ(platform->sprites().find(engine::loadedImageName(picture)), nullptr);
    const engine::Record* record = recordOf(platform->journal(), underWay);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(text(*record, "outcome"), "cancelled");
}

}  // namespace
