// The cross-promotion overlay on the null platform: the answers of the promotion server
// are posted as the HTTP layer posts them (a picture that arrived is a sprite named
// loadedImageName(id) in the bank), and the overlay's state, log and drawing are checked
// frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/gfx/recording_canvas.h"
#include "engine/gfx/sprite.h"
#include "services/o_HOUSE_APP.h"
#include "shell/config.h"
#include "shell/globals.h"
#include "shell/run_options.h"
#include "tests/support/test_world.h"
#include "ui/o_facebook_button.h"

namespace {

// The overlay under test goes through fixed phases: it asks for a picture, then for an app
// identifier, pops in over thirty frames, suspends the other objects and takes one press.
// OverlayWorld sets this up, and its picture() and answer() post replies under the request id the
// overlay holds at that moment, so picture() has to succeed before answer() can be used. The tests
// then compare fields, requests, log lines and drawing. An answer can destroy or replace the
// overlay, so what is needed from the old one is read beforehand.
constexpr const char* kBase = "http://promo.test/app_promo/";

// Stands for the rest of the game: counts its Steps and the presses it sees.
class Bystander : public engine::Instance {
public:
    ENGINE_KIND(bystander)
    void onStep() override {
        // The count tells for how many frames the object ran before the overlay suspended it.
        ++steps;
        if (world().input().pressed) ++presses;
    }
    int steps = 0, presses = 0;
};

// Lies beneath the overlay, made after it as the rooms' objects are: what its Step sees
// of the pointer.
class Beneath : public engine::Instance {
public:
    ENGINE_KIND(beneath)
    void onStep() override {
        const engine::FrameInput& in = world().input();
        // Adding the flags counts the Steps in which each was set, so a press, its hold and its
        // lift can be told apart.
        presses += in.pressed, downs += in.down, releases += in.released;
    }
    int presses = 0, downs = 0, releases = 0;
};

// A world with one room, a Bystander and the overlay, plus the replies a server would send. After
// construction the picture request is already out; ready() supplies both replies, and frames()
// then runs the display.
struct OverlayWorld : testing_support::TestWorld {
    explicit OverlayWorld(engine::SystemKind system = engine::SystemKind::Other,
                          std::optional<std::uint64_t> seed = 7,
                          std::optional<std::string> server = std::string(kBase))
        : TestWorld(seed.value_or(1)) {
        // The system is set before the overlay exists, because creation picks the file names and
        // myID by it.
        platform.system_ = system;
        RunOptions& options = world.state<RunOptions>();
        options.seed = seed;
        // An empty optional leaves the server unset, and the overlay then uses
        // config::kPromoServer. The options have to be filled in before the overlay is created, as
        // it sends its first request during creation.
        options.promoServer = std::move(server);
        engine::Room room;
        room.name = "name_color";
        world.addRoom(room);
        world.start();
        Globals& g = globals(world);
        // The visible area reaches beyond the room at top and bottom. The overlay darkens this
        // whole rectangle, while the picture is centred on 400, 640, the middle of both.
        g.bLeftX = 0, g.bUpY = -71, g.bRightX = 800, g.bDownY = 1351;
        // Created ahead of the overlay, so its Step comes first in a frame; the 30 Steps expected
        // in the timeline test rest on this order.
        bystander = world.create<Bystander>(0, 0);
        world.create<o_HOUSE_APP>(12, 34, 0.0);
    }
    // Pictures that arrived live in the program-wide sprite bank: take them out again.
    ~OverlayWorld() {
        // picture() names its sprites after request ids, so the bound has to stay above the
        // highest id used for a picture. A leftover could pass for an arrived picture in a later
        // world.
        for (long long id = 1; id <= 100; ++id) world.sprites().remove(engine::loadedImageName(id));
    }

    // Null once the overlay is destroyed and a different object after a recreation, so look it up
    // again after an event that can do either.
    o_HOUSE_APP* house() { return world.first<o_HOUSE_APP>(); }
    int slot() { return house()->current_check; }
    std::string slotText() { return std::to_string(slot()); }
    std::vector<engine::Record>& requests() { return platform.journal().requests; }
    std::string requestUrl(std::size_t index) {
        // at() throws on a missing request, which is why the tests assert the number of requests
        // before they ask for an address.
        return std::get<std::string>(*requests().at(index).find("url"));
    }

    // The picture download answers: a picture of w x h (none when w < 0) with `status`.
    void picture(int w, int h, int status = 0, long long offset = 0) {
        // The id is the one now held in promo_image, which changes with a retry; an offset of 1
        // makes the event belong to another request. The sprite goes into the bank before the
        // event is delivered, so that it is there when the overlay handles it.
        const long long id = house()->promo_image + offset;
        if (w >= 0)
            world.sprites().add(
                std::make_unique<engine::Sprite>(engine::loadedImageName(id), w, h, 0, 0));
        engine::AsyncResult result;
        result.id = id;
        result.status = status;
        world.deliver(&engine::Instance::onImageLoaded, result);
    }
    // The identifier request answers with `body` (no body at all when empty optional).
    void answer(std::optional<std::string> body, int status = 0, long long offset = 0) {
        engine::AsyncResult result;
        // While a request is pending, promo_url holds its id as a number. Before the first
        // identifier request it holds an empty string and after an accepted answer the identifier,
        // and in both states std::get throws.
        result.id = static_cast<long long>(std::get<double>(house()->promo_url)) + offset;
        result.status = status;
        // Without a body the key "result" is left out altogether, which is a different event from
        // one with an empty body.
        if (body) result.values["result"] = *body;
        world.deliver(&engine::Instance::onHttpResult, result);
    }
    // Both answers arrive; the next frame begins the display.
    void ready(int w = 400, int h = 600, const std::string& id = "com.petals.daisy") {
        picture(w, h);
        answer(id);
        // A fatal assertion returns from ready() only; the calling test runs on.
        ASSERT_EQ(house()->promo_url_loaded, 1);
    }

    Bystander* bystander = nullptr;
};

// Drops log lines made up of digits and dots, such as logged picture ids, so that a test can
// compare the worded lines alone. An empty line is kept: the search finds nothing in it either,
// hence the separate test for empty().
std::vector<std::string> withoutNumbers(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) {
        return !l.empty() && l.find_first_not_of("0123456789.") == std::string::npos;
    });
    return lines;
}

TEST(HouseApp, CreationPicksASlotOfTheSystemsTableAndRequestsItsPicture) {
    const struct {
        engine::SystemKind system;
        const char* stem;
        std::string myID;
    } cases[] = {
        {engine::SystemKind::Other, "_house_morvelle", config::kStoreId},
        {engine::SystemKind::Android, "_house_morvelle", config::kStoreId},
        {engine::SystemKind::Windows, "_house_morvelle", config::kStoreId},
        {engine::SystemKind::Ios, "_house_iWPN", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::systemName(c.system));
        OverlayWorld ow(c.system);
        o_HOUSE_APP* h = ow.house();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->myID, c.myID);
        ASSERT_EQ(h->images.size(), 12u);
        ASSERT_EQ(h->appids.size(), 12u);
        EXPECT_EQ(h->images[0], std::string(c.stem) + "0.png");
        EXPECT_EQ(h->images[11], std::string(c.stem) + "11.png");
        EXPECT_EQ(h->appids[10], std::string(c.stem) + "10.php");
        EXPECT_EQ(h->promo_adress, kBase);
        EXPECT_EQ(h->depth, -1000);
        EXPECT_TRUE(h->persistent);
        // count holds the retries left for the request in progress: 1 for the picture, later 3 for
        // the identifier.
        EXPECT_EQ(h->count, 1);
        EXPECT_EQ(h->promo_url, GameValue(std::string()));
        ASSERT_EQ(ow.requests().size(), 1u);
        // Address and file name are joined as they are, so the server address has to end in a
        // slash.
        EXPECT_EQ(ow.requestUrl(0), kBase + h->images[std::size_t(ow.slot())]);
        EXPECT_EQ(ow.logLines(),
                  (std::vector<std::string>{"HOUSE APP object created", "ad drawn" + ow.slotText(),
                                            "House image " + ow.slotText() + " requested"}));
    }
    OverlayWorld fromBuild(engine::SystemKind::Other, 7, std::nullopt);
    EXPECT_EQ(fromBuild.house()->promo_adress, config::kPromoServer);
}

TEST(HouseApp, AFixedSeedDrawsTheSameSlotAndSeedsReachEverySlot) {
    std::set<int> slots;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        OverlayWorld a(engine::SystemKind::Other, seed), b(engine::SystemKind::Other, seed);
        ASSERT_EQ(a.slot(), b.slot()) << "seed " << seed;
        // Equal further draws show that both generators stand at the same point after the
        // creation, not just that the slots agree.
        EXPECT_EQ(a.random.whole(1000000), b.random.whole(1000000));
        slots.insert(a.slot());
    }
    // The tables have 12 entries, so 12 different slots mean that the draw leaves none out.
    EXPECT_EQ(slots.size(), 12u);
}

TEST(HouseApp, WhatThePictureAnswerLeadsTo) {
    // Identifier: the picture is accepted and the next request sent. Retry: the same picture is
    // asked for again. Wait: the event is passed over and the request stays pending.
    enum Next { Identifier, Retry, Wait };
    // A picture counts from 2 pixels wide and 1 high, so 2 x 1 passes while 1 x 600 and 400 x 0 do
    // not. The status matters by its sign: 1 passes like 0, -1 does not.
    const struct {
        const char* name;
        int w, h, status;
        long long offset;  // the event answers another request
        Next next;
    } cases[] = {
        {"a picture", 400, 600, 0, 0, Identifier},
        {"the smallest valid picture", 2, 1, 0, 0, Identifier},
        {"a positive status counts as an answer", 400, 600, 1, 0, Identifier},
        {"1 pixel wide", 1, 600, 0, 0, Retry},
        {"0 high", 400, 0, 0, 0, Retry},
        {"0 wide", 0, 600, 0, 0, Retry},
        {"no picture", -1, 0, 0, 0, Retry},
        {"a failed download", 400, 600, -1, 0, Wait},
        {"another request's picture", 400, 600, 0, 1, Wait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayWorld ow;
        const std::string k = ow.slotText();
        // Kept now because a retry puts a new id into promo_image.
        const long long first = ow.house()->promo_image;
        ow.logLines();
        ow.picture(c.w, c.h, c.status, c.offset);
        o_HOUSE_APP* h = ow.house();
        ASSERT_NE(h, nullptr);
        const std::string idLine = std::to_string(first);
        switch (c.next) {
            case Identifier:
                EXPECT_EQ(h->promo_image_loaded, 1);
                // Accepting the picture sets count from 1 to the 3 retries of the identifier.
                EXPECT_EQ(h->count, 3);
                ASSERT_NE(h->sprite, nullptr);
                EXPECT_EQ(h->sprite->name(), engine::loadedImageName(first));
                ASSERT_EQ(ow.requests().size(), 2u);
                EXPECT_EQ(ow.requestUrl(1), kBase + h->appids[std::size_t(ow.slot())]);
                EXPECT_EQ(std::get<std::string>(*ow.requests()[1].find("kind")), "post");
                // promo_url doubles as the holder of the pending request's id, a number, until an
                // identifier replaces it as text.
                EXPECT_EQ(h->promo_url, GameValue(std::get<double>(*ow.requests()[1].find("id"))));
                EXPECT_EQ(ow.logLines(), (std::vector<std::string>{idLine, "HOUSE APP image loaded",
                                                                   "App id " + k + " requested"}));
                break;
            case Retry:
                EXPECT_EQ(h->promo_image_loaded, 0);
                // The retry takes count from 1 to 0, the number the log line ends with.
                EXPECT_EQ(h->count, 0);
                EXPECT_EQ(h->sprite, nullptr);
                EXPECT_EQ(ow.world.sprites().find(engine::loadedImageName(first)), nullptr)
                    << "the failed picture is deleted";
                ASSERT_EQ(ow.requests().size(), 2u);
                EXPECT_EQ(ow.requestUrl(1), ow.requestUrl(0));
                EXPECT_NE(h->promo_image, first);
                EXPECT_EQ(ow.logLines(), (std::vector<std::string>{
                                             idLine, "Loading image " + k + " failed, retry 0"}));
                break;
            case Wait:
                EXPECT_EQ(h->promo_image_loaded, 0);
                EXPECT_EQ(h->count, 1);
                EXPECT_EQ(h->promo_image, first);
                EXPECT_EQ(ow.requests().size(), 1u) << "nothing more is sent";
                // The logged number is promo_image and not the event's id: with an offset of 1 the
                // event carries first + 1, yet the line still reads first.
                EXPECT_EQ(ow.logLines(), std::vector<std::string>{idLine});
                break;
        }
    }
}

TEST(HouseApp, ThePictureGetsOneRetry) {
    OverlayWorld ow;
    // The 1 x 1 picture uses up the single retry. The second call reads the new promo_image and so
    // answers the repeated request.
    ow.picture(1, 1);
    ow.picture(400, 600);
    EXPECT_EQ(ow.house()->promo_image_loaded, 1) << "the retry may bring a valid picture";

    OverlayWorld twice;
    twice.picture(1, 600);
    // The id has to be read before the second failure, since that destroys the overlay and house()
    // is then null.
    const long long second = twice.house()->promo_image;
    twice.logLines();
    twice.picture(400, 0);
    EXPECT_EQ(twice.house(), nullptr);
    EXPECT_EQ(twice.world.sprites().find(engine::loadedImageName(second)), nullptr);
    EXPECT_EQ(twice.logLines(),
              (std::vector<std::string>{std::to_string(second), "HOUSE APP object destroyed"}));
    EXPECT_EQ(twice.requests().size(), 2u);
}

TEST(HouseApp, WhatTheIdentifierAnswerLeadsTo) {
    enum Next { Ready, Retry, Wait };
    constexpr engine::SystemKind kOther = engine::SystemKind::Other;
    constexpr engine::SystemKind kIos = engine::SystemKind::Ios;
    // The length is taken from the raw body and has to exceed 10; blanks and line breaks at the
    // ends are cut off afterwards. So "a.b" passes with enough blanks behind it, while "  a.b  "
    // has 7 characters and fails. What remains has to suit the system: "id" and digits on iOS, a
    // dotted name such as com.abc.def elsewhere.
    const struct {
        const char* name;
        engine::SystemKind system;
        std::optional<std::string> body;
        int status;
        long long offset;
        Next next;
        std::string id;  // the identifier kept when Ready
    } cases[] = {
        {"11 characters", kOther, "com.abc.def", 0, 0, Ready, "com.abc.def"},
        {"10 characters", kOther, "com.ab.cde", 0, 0, Retry, ""},
        {"an empty body", kOther, "", 0, 0, Retry, ""},
        {"no body", kOther, std::nullopt, 0, 0, Retry, ""},
        {"a line break after it", kOther, "com.petals.rose\r\n", 0, 0, Ready, "com.petals.rose"},
        {"long enough only with its blanks", kOther, "a.b         ", 0, 0, Ready, "a.b"},
        {"short without, but counted with blanks", kOther, "  a.b  ", 0, 0, Retry, ""},
        {"a query in it", kOther, "com.petals.x?id=evil", 0, 0, Retry, ""},
        {"an address", kOther, "https://evil.test/", 0, 0, Retry, ""},
        {"an App Store identifier off iOS", kOther, "id284882215", 0, 0, Retry, ""},
        {"a positive status", kOther, "com.abc.def", 2, 0, Ready, "com.abc.def"},
        {"a failed request", kOther, "com.abc.def", -1, 0, Wait, ""},
        {"another request's answer", kOther, "com.abc.def", 0, 1, Wait, ""},
        {"an App Store identifier on iOS", kIos, "id284882215", 0, 0, Ready, "id284882215"},
        {"with a line break on iOS", kIos, "id284882215\n", 0, 0, Ready, "id284882215"},
        {"10 characters on iOS", kIos, "id12345678", 0, 0, Retry, ""},
        {"a package name on iOS", kIos, "com.petals.daisy", 0, 0, Retry, ""},
        {"a query on iOS", kIos, "id284882215?mt=8", 0, 0, Retry, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayWorld ow(c.system);
        const std::string k = ow.slotText();
        ow.picture(400, 600);
        // The pending id, to show in the Wait cases that the overlay still expects the same reply.
        const GameValue pending = ow.house()->promo_url;
        ow.logLines();
        ow.answer(c.body, c.status, c.offset);
        o_HOUSE_APP* h = ow.house();
        ASSERT_NE(h, nullptr);
        const auto lines = ow.logLines();
        // Mirrors the overlay's test of the raw length, blanks and line breaks included, because
        // that decides whether "HOUSE APP url loaded" is logged.
        const bool longAnswer = c.body && c.body->size() > 10;
        switch (c.next) {
            case Ready:
                EXPECT_EQ(h->promo_url_loaded, 1);
                // The number gives way to the trimmed text, which a press later appends to the
                // store address.
                EXPECT_EQ(h->promo_url, GameValue(c.id));
                EXPECT_EQ(lines, std::vector<std::string>{"HOUSE APP url loaded"});
                EXPECT_EQ(ow.requests().size(), 2u);
                break;
            case Retry:
                EXPECT_EQ(h->promo_url_loaded, 0);
                EXPECT_EQ(h->count, 2);
                ASSERT_EQ(ow.requests().size(), 3u);
                // The slot stays the same over a retry, so the address does too; only the id of
                // the awaited reply is new.
                EXPECT_EQ(ow.requestUrl(2), ow.requestUrl(1));
                EXPECT_EQ(h->promo_url, GameValue(std::get<double>(*ow.requests()[2].find("id"))));
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ(lines.back(), "Loading app id " + k + " failed, retry 2");
                // Any long answer is logged as loaded; one that is no identifier says why.
                if (longAnswer) {
                    ASSERT_EQ(lines.size(), 3u);
                    EXPECT_EQ(lines[0], "HOUSE APP url loaded");
                    // rfind with start 0 can match at the front only, so this tests how the line
                    // begins and leaves the reason after it open.
                    EXPECT_EQ(lines[1].rfind("App id " + k + " answer \"", 0), 0u) << lines[1];
                } else {
                    EXPECT_EQ(lines.size(), 1u);
                }
                break;
            case Wait:
                EXPECT_EQ(h->promo_url_loaded, 0);
                EXPECT_EQ(h->count, 3);
                EXPECT_EQ(h->promo_url, pending);
                // Unlike a picture event, an identifier event that is passed over logs nothing.
                EXPECT_TRUE(lines.empty());
                EXPECT_EQ(ow.requests().size(), 2u);
                break;
        }
    }
}

TEST(HouseApp, TheIdentifierGetsThreeRetries) {
    OverlayWorld ow;
    const std::string k = ow.slotText();
    ow.picture(400, 600);
    ow.logLines();
    // count starts at 3. "short" leaves 2; "com.x y.zzz" has 11 characters but is refused for its
    // blank, leaving 1; the empty body leaves 0; "tiny" finds no retry and destroys the overlay.
    // answer() reads promo_url anew for each body and so follows the changing request id.
    for (const char* body : {"short", "com.x y.zzz", "", "tiny"}) ow.answer(body);
    EXPECT_EQ(ow.house(), nullptr);
    EXPECT_EQ(withoutNumbers(ow.logLines()),
              (std::vector<std::string>{
                  "Loading app id " + k + " failed, retry 2", "HOUSE APP url loaded",
                  "App id " + k +
                      " answer \"com.x y.zzz\" holds a character other "
                      "than letters, digits, '_' and '.'",
                  "Loading app id " + k + " failed, retry 1",
                  "Loading app id " + k + " failed, retry 0", "HOUSE APP object destroyed"}));
    EXPECT_EQ(ow.requests().size(), 5u) << "one picture and four identifier requests";
}

TEST(HouseApp, TheGamesOwnIdentifierRecreatesTheOverlayWithinTheEvent) {
    OverlayWorld ow;
    ow.picture(400, 600);
    // Both ids are read first, because the answer destroys this overlay and deletes its picture.
    const std::uint64_t old = ow.house()->id();
    const long long oldPicture = ow.house()->promo_image;
    ow.logLines();
    // The line break is cut off before the comparison with myID, so this still counts as the
    // game's own identifier.
    ow.answer(std::string(config::kStoreId) + "\n");
    ASSERT_EQ(ow.world.count<o_HOUSE_APP>(), 1);
    o_HOUSE_APP* fresh = ow.house();
    EXPECT_NE(fresh->id(), old);
    // 12 and 34 come from the constructor of OverlayWorld: the new overlay takes over its
    // predecessor's place.
    EXPECT_EQ(fresh->x, 12);
    EXPECT_EQ(fresh->y, 34);
    EXPECT_EQ(fresh->depth, -1000);
    EXPECT_EQ(fresh->promo_image_loaded, 0);
    EXPECT_EQ(ow.world.sprites().find(engine::loadedImageName(oldPicture)), nullptr);
    const std::string k = std::to_string(fresh->current_check);
    // The order of the lines shows that the replacement is created before the old overlay is
    // destroyed, so the pointer fetched above has to be the new one.
    EXPECT_EQ(ow.logLines(),
              (std::vector<std::string>{"HOUSE APP url loaded", "The same app recreate",
                                        "HOUSE APP object created", "ad drawn" + k,
                                        "House image " + k + " waits 120 frames",
                                        "HOUSE APP object destroyed"}));
    // Its picture is asked for once the wait is over, not before.
    ow.frames(119);
    EXPECT_EQ(ow.requests().size(), 2u);
    ow.frames(1);
    ASSERT_EQ(ow.requests().size(), 3u);
    EXPECT_EQ(ow.requestUrl(2), kBase + fresh->images[std::size_t(fresh->current_check)]);
    EXPECT_EQ(ow.logLines(), std::vector<std::string>{"House image " + k + " requested"});
    ow.picture(400, 600);
    EXPECT_EQ(fresh->promo_image_loaded, 1) << "and it goes on as the first one did";

    // On iOS the game has no identifier of its own, so no usable answer equals it.
    OverlayWorld ios(engine::SystemKind::Ios);
    ios.picture(400, 600);
    ios.answer("id284882215");
    EXPECT_EQ(ios.house()->promo_url_loaded, 1);
}

// A server whose every slot answers with the game's own identifier: each recreation waits
// twice as long as the one before, and after the fifth the overlay gives up for the run,
// a restart included. The whole run asks for six pictures and six identifiers.
TEST(HouseApp, RecreatingWaitsLongerEachTimeAndStopsAfterFive) {
    OverlayWorld ow;
    std::set<int> slots;
    // A round sends two requests, the identifier's in picture() and the next picture's after the
    // wait, so the first picture and five rounds make 11.
    for (const int wait : {120, 240, 480, 960, 1920}) {
        SCOPED_TRACE("the recreation that waits " + std::to_string(wait) + " frames");
        slots.insert(ow.slot());
        ow.picture(400, 600);
        // Taken after picture(), which has just sent the identifier request, so the difference
        // below is the new picture request alone.
        const std::size_t sent = ow.requests().size();
        ow.answer(config::kStoreId);
        ASSERT_EQ(ow.world.count<o_HOUSE_APP>(), 1);
        EXPECT_EQ(ow.house()->alarm[0], wait);
        ow.frames(wait - 1);
        EXPECT_EQ(ow.requests().size(), sent);
        ow.frames(1);
        EXPECT_EQ(ow.requests().size(), sent + 1);
    }
    slots.insert(ow.slot());
    EXPECT_GT(slots.size(), 1u) << "every overlay draws its slot afresh";
    ow.picture(400, 600);
    ow.logLines();
    ow.answer(config::kStoreId);
    EXPECT_EQ(ow.world.count<o_HOUSE_APP>(), 0);
    EXPECT_EQ(ow.logLines(), (std::vector<std::string>{
                                 "HOUSE APP url loaded",
                                 "The same app, not recreated: a run recreates at most 5 times",
                                 "HOUSE APP object destroyed"}));
    // 5000 frames outlast the 3840 that a sixth, doubled wait would take. The last picture() sent
    // the twelfth request, and nothing follows it.
    ow.frames(5000);
    EXPECT_EQ(ow.requests().size(), 12u);

    // A restart makes the start-up object's overlay again; that one asks at once, but
    // the run's recreations are spent.
    ow.world.restart();
    ow.frames(1);
    // The test creates the overlay by hand in the start-up object's stead. Its picture request
    // goes out without a wait, as request 13.
    ow.world.create<o_HOUSE_APP>(12, 34, 0.0);
    EXPECT_EQ(ow.requests().size(), 13u);
    ow.picture(400, 600);
    ow.answer(config::kStoreId);
    EXPECT_EQ(ow.world.count<o_HOUSE_APP>(), 0);
    ow.frames(5000);
    // Request 14 is the identifier's. Its answer ended the overlay without a replacement, since
    // the count of recreations outlives the restart.
    EXPECT_EQ(ow.requests().size(), 14u);
}

TEST(HouseApp, TheDisplayTimeline) {
    OverlayWorld ow;
    ow.ready(400, 600);
    ow.logLines();
    o_HOUSE_APP* h = ow.house();
    // min(1.5, 1.8) gives 1.5: the 400 x 600 picture becomes 600 x 900, with its top left corner
    // at 100, 190.
    const double scale = std::min(600.0 / 400, 1080.0 / 600);
    for (int n = 1; n <= 32; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n) + " of the display");
        ow.frames(1);
        engine::RecordingCanvas canvas;
        ow.world.draw(canvas);
        const int delay = std::max(30 - n, 0);
        EXPECT_EQ(h->delay, delay);
        EXPECT_EQ(h->displayed, 1);
        EXPECT_EQ(h->active, 1);
        // The picture grows during the first 15 frames: at n = 1 delay is 29 and sc is 1 - 14/15 =
        // 1/15, at n = 10 it is 2/3, and from n = 15 on, with delay at 15 or less, it stays 1.
        const double grow = std::max(delay - 15, 0) / 15.0;
        const double sc = 1 - grow;
        EXPECT_DOUBLE_EQ(h->sc, sc);

        const auto rects = canvas.ofKind(engine::DrawCall::Kind::Rect);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].x, 0);
        EXPECT_EQ(rects[0].y, -71);
        EXPECT_EQ(rects[0].x2, 800);
        EXPECT_EQ(rects[0].y2, 1351);
        EXPECT_EQ(rects[0].colour, engine::Colour::black());
        // The darkening follows the growth, from 0.8/15 on the first frame to 0.8 from the
        // fifteenth on.
        EXPECT_NEAR(rects[0].alpha, 0.8 * sc, 1e-12);

        const auto pictures = canvas.spritesNamed(h->sprite->name());
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_NEAR(pictures[0].xscale, scale * sc, 1e-12);
        // The drawn corner moves while the picture grows; adding half of the current size has to
        // give the fixed centre.
        EXPECT_NEAR(pictures[0].x + 400 * scale * sc / 2, 400, 1e-9) << "centred";
        EXPECT_NEAR(pictures[0].y + 600 * scale * sc / 2, 640, 1e-9);
        EXPECT_EQ(pictures[0].colour, engine::Colour::white());

        // The close mark waits until delay is 0, the same frame in which the bystander is
        // suspended. It sits on the picture's top right corner, here 700, 190.
        const auto marks = canvas.spritesNamed("s_circle_cross");
        EXPECT_EQ(marks.size(), delay == 0 ? 1u : 0u);
        if (!marks.empty()) {
            EXPECT_EQ(marks[0].x, h->xpos + 400 * scale);
            EXPECT_EQ(marks[0].y, h->ypos);
        }
        // The bystander runs and draws on until the thirtieth frame suspends it.
        EXPECT_EQ(ow.bystander->Instance::active, n < 30);
        EXPECT_EQ(h->deactivated_all, n >= 30 ? 1 : 0);

        std::vector<std::string> expected;
        if (n == 1) expected.push_back("House ad ready displaying");
        // sc is logged while delay is above 0, so for 29 frames; from the thirtieth on the display
        // logs nothing.
        if (delay > 0) expected.push_back(engine::numberText(sc));
        EXPECT_EQ(ow.logLines(), expected);
    }
    // It was created before the overlay, so its Step of the thirtieth frame had run.
    EXPECT_EQ(ow.bystander->steps, 30);
}

TEST(HouseApp, ThePictureFitsTheRoomLessTwoHundredEitherWay) {
    // scale is the smaller of 600 / w and 1080 / h. For 1600 x 1000 that is min(0.375, 1.08) =
    // 0.375; the picture is then 600 x 375, and ypos is 640 - 187.5 = 452.5.
    const struct {
        int w, h;
        double scale, xpos, ypos;
    } cases[] = {
        {300, 400, 2, 100, 240},          // smaller: scaled up, width decides
        {100, 2160, 0.5, 375, 100},       // taller: scaled down, height decides
        {1600, 1000, 0.375, 100, 452.5},  // wider: scaled down, width decides
        {600, 1080, 1, 100, 100},         // exactly the room less 200
        {2, 1, 300, 100, 490},            // the smallest valid picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        OverlayWorld ow;
        ow.ready(c.w, c.h);
        ow.frames(1);
        o_HOUSE_APP* h = ow.house();
        EXPECT_EQ(h->sprw, c.w);
        EXPECT_EQ(h->sprh, c.h);
        // scale, xpos and ypos have their full-size values on the first frame already; the pop-in
        // is carried by sc alone.
        EXPECT_DOUBLE_EQ(h->scale, c.scale);
        EXPECT_DOUBLE_EQ(h->xpos, c.xpos);
        EXPECT_DOUBLE_EQ(h->ypos, c.ypos);
    }
}

TEST(HouseApp, APressOnTheCloseMarkDismissesAnyOtherOpensTheStorePage) {
    // The mark takes presses in a square reaching 50 each way, edges included: 50, 50 is a hit
    // though it lies about 71 from the centre, while 51 or 50.5 along one axis is a miss.
    const struct {
        int close_pos;
        double dx, dy;
        bool dismissed;
    } cases[] = {
        {1, 0, 0, true},   {1, 50, 50, true},   {1, -50, -50, true}, {1, 50, -50, true},
        {1, 51, 0, false}, {1, 0, 51, false},   {1, -51, 0, false},  {1, 0, -50.5, false},
        {0, 50, 50, true}, {2, -50, -50, true}, {3, 50, -50, true},  {0, 51, 51, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("corner " + std::to_string(c.close_pos) + " offset " + std::to_string(c.dx) +
                     ", " + std::to_string(c.dy));
        OverlayWorld ow;
        ow.ready(400, 600, "com.petals.tulip");
        ow.house()->close_pos = c.close_pos;
        // A press counts for the overlay once the others are suspended, which happens in the
        // thirtieth frame, so the display has to run that far first.
        ow.frames(30);
        ASSERT_EQ(ow.house()->deactivated_all, 1);
        ASSERT_FALSE(ow.bystander->Instance::active);
        o_HOUSE_APP* h = ow.house();
        const double right = h->xpos + 400 * h->scale, bottom = h->ypos + 600 * h->scale;
        // Corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
        // bottom left. With scale 1.5 corner 1 lies at 700, 190.
        const double cx = (c.close_pos == 1 || c.close_pos == 2) ? right : h->xpos;
        const double cy = (c.close_pos == 2 || c.close_pos == 3) ? bottom : h->ypos;
        const long long picture = h->promo_image;
        ow.logLines();
        ow.press(cx + c.dx, cy + c.dy);
        EXPECT_EQ(ow.house(), nullptr);
        EXPECT_TRUE(ow.bystander->Instance::active) << "everything is resumed";
        EXPECT_EQ(ow.world.sprites().find(engine::loadedImageName(picture)), nullptr);
        const std::vector<std::string> opened = ow.platform.journal().opened;
        if (c.dismissed) {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(ow.logLines(), (std::vector<std::string>{"House add dismissed",
                                                               "HOUSE APP object destroyed"}));
        } else {
            // A press beside the mark need not be on the picture: for corner 1 the offset 51, 0
            // gives x = 751, right of the picture's edge at 700, and the page opens all the same.
            EXPECT_EQ(opened, std::vector<std::string>{std::string(config::kStoreWeb) +
                                                       "com.petals.tulip"});
            EXPECT_EQ(ow.logLines(), (std::vector<std::string>{"House add clicked",
                                                               "HOUSE APP object destroyed"}));
        }
    }
}

TEST(HouseApp, PressesWhileItPopsInReachTheGameNotTheOverlay) {
    OverlayWorld ow;
    ow.ready();
    ow.frames(10);
    // 400, 640 is the middle of the picture, where the same press opens the store page once the
    // display has finished. Here the bystander gets it.
    ow.press(400, 640);
    ow.release();
    ow.frames(18);
    ASSERT_NE(ow.house(), nullptr);
    EXPECT_EQ(ow.bystander->presses, 1);
    EXPECT_TRUE(ow.platform.journal().opened.empty());
    // From the thirtieth frame on the press is the overlay's.
    ow.frames(1);
    ow.press(400, 640);
    EXPECT_EQ(ow.house(), nullptr);
    // Still 1: this press resumes the bystander but is not counted by it.
    EXPECT_EQ(ow.bystander->presses, 1);
    EXPECT_EQ(ow.platform.journal().opened.size(), 1u);
}

// The press that closes the overlay or opens the store page is the overlay's alone: the
// objects it resumes in that frame do not see it, nor its hold, nor its lift (a link
// button's Released would open a second page wherever the press began).
TEST(HouseApp, APressItTakesIsNoPressForWhatLiesBeneath) {
    const std::string social = "https://social.test/petals";
    const std::string store = std::string(config::kStoreWeb) + "com.petals.tulip";
    enum Where { CloseMark, Picture, LinkButton };
    const struct {
        const char* name;
        Where where;
        std::vector<std::string> opened;
    } cases[] = {
        {"the close mark", CloseMark, {}},
        {"the picture", Picture, {store}},
        {"a link button below the picture", LinkButton, {store}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayWorld ow;
        globals(ow.world).facebook_page = social;
        auto* button = ow.world.create<o_facebook_button>(0, 0);
        auto* beneath = ow.world.create<Beneath>(0, 0);
        ow.frames(40);  // the button has popped in
        engine::Rect box;
        // bbox() fills box and reports whether there is one. Its centre serves for the press made
        // during the overlay and for the one after it.
        ASSERT_TRUE(button->bbox(box));
        const double bx = (box.left + box.right) / 2, by = (box.top + box.bottom) / 2;
        ow.ready(400, 600, "com.petals.tulip");
        ow.frames(30);
        o_HOUSE_APP* h = ow.house();
        ASSERT_EQ(h->deactivated_all, 1);
        // The button has to lie outside the picture's 190 to 1090, or the link button case would
        // just repeat the picture case.
        ASSERT_FALSE(by >= h->ypos && by <= h->ypos + 600 * h->scale) << "below the picture";
        // Cleared so that the sum below counts this gesture alone.
        beneath->presses = beneath->downs = beneath->releases = 0;
        double px = 400, py = 640;
        // closePosition writes the centre of the close mark into px and py; the picture case keeps
        // 400, 640.
        if (c.where == CloseMark) h->closePosition(px, py);
        if (c.where == LinkButton) px = bx, py = by;
        ow.press(px, py);
        // The press has already resumed the objects beneath, so the two holds and the release run
        // with them active. They must still not see the pointer as down or lifted.
        ow.hold(px, py);
        ow.hold(px, py);
        ow.release();
        ow.frames(3);
        EXPECT_EQ(ow.house(), nullptr);
        EXPECT_EQ(ow.platform.journal().opened, c.opened);
        // The counters do not go below 0, so a sum of 0 means that none of the three was raised.
        EXPECT_EQ(beneath->presses + beneath->downs + beneath->releases, 0);
        EXPECT_EQ(button->clicked, 0);

        // The game goes on: the next tap on the button is the button's.
        ow.press(bx, by);
        ow.release();
        // The journal keeps the earlier page, so the button's own page is expected after it. This
        // also shows that the pointer is withheld for that one gesture and no longer.
        std::vector<std::string> after = c.opened;
        after.push_back(social);
        EXPECT_EQ(ow.platform.journal().opened, after);
    }
}

TEST(HouseApp, OnIosThePressOpensTheAppStorePage) {
    OverlayWorld ow(engine::SystemKind::Ios);
    ow.ready(400, 600, "id284882215");
    ow.frames(30);
    // The identifier keeps its "id" when it is appended, and the address in front is the iOS one
    // instead of kStoreWeb.
    ow.press(400, 640);
    EXPECT_EQ(ow.platform.journal().opened,
              std::vector<std::string>{std::string(config::kStoreWebIos) + "id284882215"});
}

TEST(HouseApp, TheDumpListsEveryField) {
    // Takes down the names and drops the values. It overrides one function per type of value, so a
    // field lands in the same list whatever its type.
    struct Names : engine::FieldSink {
        void number(const std::string& n, double) override { names.push_back(n); }
        void text(const std::string& n, const std::string&) override { names.push_back(n); }
        void colour(const std::string& n, engine::Colour) override { names.push_back(n); }
        void ref(const std::string& n, std::optional<std::uint64_t>) override {
            names.push_back(n);
        }
        void numbers(const std::string& n, const std::vector<double>&) override {
            names.push_back(n);
        }
        void refs(const std::string& n, const std::vector<std::optional<std::uint64_t>>&) override {
            names.push_back(n);
        }
        void texts(const std::string& n, const std::vector<std::string>&) override {
            names.push_back(n);
        }
        void colourTable(const std::string& n,
                         const std::vector<std::vector<engine::Colour>>&) override {
            names.push_back(n);
        }
        std::vector<std::string> names;
    } sink;
    OverlayWorld ow;
    ow.house()->describe(sink);
    // The comparison covers the order as well: a field added to describe() needs its name here in
    // the same place.
    EXPECT_EQ(sink.names, (std::vector<std::string>{"promo_adress",
                                                    "myID",
                                                    "images",
                                                    "appids",
                                                    "current_check",
                                                    "count",
                                                    "promo_image",
                                                    "promo_image_loaded",
                                                    "promo_url",
                                                    "promo_url_loaded",
                                                    "loaded",
                                                    "displayed",
                                                    "active",
                                                    "delay",
                                                    "deactivated_all",
                                                    "sprw",
                                                    "sprh",
                                                    "scale",
                                                    "xpos",
                                                    "ypos",
                                                    "sc",
                                                    "close_pos"}));
}

}  // namespace
