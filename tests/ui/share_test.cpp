// Snapshot and share: the wobble, the press and release that share, the flower's
// snapshot and the picture it owns, the desktop's stand-in for a share sheet, and the
// picture's transparency on known pixels of a real render surface.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/base64.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/platform/sdl/desktop_share.h"
#include "flower/o_flower.h"
#include "flower/o_petal.h"
#include "game/rooms.h"
#include "services/o_rate_init.h"
#include "shell/globals.h"
#include "shell/run_options.h"
#include "tests/engine/sdl_test_support.h"
#include "tests/services/save_fixture.h"
#include "tests/support/test_world.h"
#include "ui/Kelu_common_button.h"
#include "ui/o_share_button.h"

namespace {

using testing_support::TestWorld;

TEST(ShareWobble, SwingsOutTurnsBackAndSettlesIntoAnEightySixFrameWobble) {
    TestWorld tw;
    auto* button = tw.world.create<o_share_button>(150, 1000);
    EXPECT_EQ(button->clicked, 0);
    EXPECT_EQ(button->inc, 0.5);
    EXPECT_EQ(button->image_blend, engine::Colour::white());
    std::vector<double> angle{0};
    for (int frame = 1; frame <= 400; ++frame) {
        tw.frames(1);
        angle.push_back(button->image_angle);
    }
    EXPECT_DOUBLE_EQ(angle[1], 0.5);
    EXPECT_DOUBLE_EQ(angle[2], 1.25);
    EXPECT_NEAR(angle[8], 24.6, 0.05) << "the first swing's top";
    EXPECT_DOUBLE_EQ(angle[9], angle[8] - 0.5) << "then back at 0.5 a frame";
    EXPECT_NEAR(angle[27], -36.5, 0.05);
    EXPECT_EQ(std::min_element(angle.begin(), angle.begin() + 40) - angle.begin(), 27);
    // From then on the same wobble every 86 frames, between about +36.6 and -36.5.
    for (int frame = 27; frame + 86 <= 400; ++frame)
        EXPECT_NEAR(angle[static_cast<std::size_t>(frame) + 86],
                    angle[static_cast<std::size_t>(frame)], 1e-9)
            << frame;
    const auto [low, high] = std::minmax_element(angle.begin() + 27, angle.end());
    EXPECT_NEAR(*high, 36.6, 0.05);
    EXPECT_NEAR(*low, -36.5, 0.05);
}

// A share button with a picture, in a world with a tracker and a file area.
class ShareTap : public ::testing::Test {
protected:
    ShareTap() {
        tw.platform.fileArea_ = folder.path + "/";
        tw.world.create<o_rate_init>(0, 0);
        picture = tw.platform.screen().captureSurfaceKeyed(0, 100, 800, 1000, "ikona", 400, 500);
        button = tw.world.create<o_share_button>(150, 1000);
        button->sprite = picture.get();
        button->image_xscale = button->image_yscale = 0.2;
        tw.logLines();
    }
    int shares() { return static_cast<int>(tw.platform.journal().shares.size()); }

    save_test::TempFolder folder;
    TestWorld tw;
    std::unique_ptr<engine::Sprite> picture;
    o_share_button* button = nullptr;
};

TEST_F(ShareTap, APressThenAReleaseFarAwaySharesOnceAndSaves) {
    tw.press(150, 1000);
    EXPECT_EQ(button->clicked, 1);
    EXPECT_EQ(shares(), 0) << "nothing happens before the release";
    tw.hold(700, 200);
    tw.release(700, 200);
    ASSERT_EQ(shares(), 1);
    const engine::Record& share = tw.platform.journal().shares[0];
    EXPECT_EQ(std::get<std::string>(*share.find("image")), "share.png");
    EXPECT_EQ(std::get<std::string>(*share.find("link")),
              "https://play.google.com/store/apps/details?id=com.petals.loveoracle");
    // The popover stands at the button as it was at the release.
    const auto& popover = std::get<std::vector<double>>(*share.find("popover"));
    EXPECT_EQ(popover, (std::vector<double>{150, 1000, 400, 600}));
    const auto lines = tw.logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "share poszedl"), lines.end());
    EXPECT_EQ(tw.platform.journal().filesWritten,
              std::vector<std::string>{folder.path + "/KD_save.txt"});
    EXPECT_EQ(engine::base64Decode(save_test::readAll(folder.path + "/KD_save.txt")),
              std::string("noone|1|0|1|1|0|"));
    EXPECT_EQ(button->clicked, 0);
    tw.press(600, 300);
    tw.release(600, 300);
    EXPECT_EQ(shares(), 1) << "a release without a press on it shares nothing";
}

TEST_F(ShareTap, ItsBackgroundTakesAPressTooButNotTheSpaceBesideIt) {
    // The thumbnail spans 160 x 200 around (150, 1000), turned by its wobble.
    button->image_angle = 0;
    tw.press(150 - 75, 1000 + 95);
    tw.release();
    EXPECT_EQ(shares(), 1);
    tw.press(150 + 90, 1000);
    tw.release();
    EXPECT_EQ(shares(), 1);
}

TEST_F(ShareTap, APressLeavesEveryCommonButtonWithoutItsSpringBack) {
    auto* other = tw.world.create<Kelu_common_button>(600, 600);
    tw.frames(31);
    other->clicked = 1;  // as if still pressed
    other->image_xscale = other->image_yscale = 1.2;
    tw.press(150, 1000);
    EXPECT_EQ(other->clicked, 0);
    tw.release(150, 1000);
    tw.frames(20);
    EXPECT_EQ(other->image_xscale, 1.2) << "no release animation for it";
    EXPECT_EQ(shares(), 1);
}

// The real flower room, fitted to 540 x 960, until the flower has bloomed.
class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        tw.platform.fileArea_ = folder.path + "/";
        RunOptions& options = tw.world.state<RunOptions>();
        options.seed = 1;
        options.room = "flower";
        add_game_rooms(tw.world);
        tw.world.start();
    }
    o_flower* flower() { return tw.world.first<o_flower>(); }
    save_test::TempFolder folder;
    TestWorld tw;
};

TEST_F(Snapshot, TenFramesAfterTheBloomAShareButtonShowsTheFlowersPicture) {
    int frames = 0;
    while (!tw.world.exists<o_share_button>() && frames < 300) tw.frames(1), ++frames;
    ASSERT_TRUE(tw.world.exists<o_share_button>());
    const o_share_button* button = tw.world.first<o_share_button>();
    ASSERT_NE(flower()->ikona, nullptr);
    EXPECT_EQ(button->sprite, flower()->ikona.get());
    EXPECT_EQ(button->x, 150);
    EXPECT_EQ(button->y, 1000);
    EXPECT_EQ(button->image_xscale, 0.2);
    EXPECT_EQ(button->image_yscale, 0.2);
    EXPECT_EQ(flower()->ikona->width(), 800);
    EXPECT_EQ(flower()->ikona->height(), 1000);
    EXPECT_EQ(flower()->ikona->originX(), 400);
    EXPECT_EQ(flower()->ikona->originY(), 500);
    const auto& written = tw.platform.journal().filesWritten;
    EXPECT_NE(std::find(written.begin(), written.end(), folder.path + "/share.png"), written.end());
}

TEST_F(Snapshot, TheFrameBeforeItTellsTheScreenTheSnapshotIsComing) {
    // So that the screen can make the thumbnail's first copy as that frame ends. Told in
    // any other frame, the copy would be of the wrong frame and made for nothing.
    auto& expected = tw.platform.nullScreen().expected;
    int frames = 0, toldIn = -1;
    while (!tw.world.exists<o_share_button>() && frames < 300) {
        const std::size_t before = expected.size();
        tw.frames(1), ++frames;
        if (expected.size() != before) toldIn = frames;
    }
    ASSERT_TRUE(tw.world.exists<o_share_button>());
    ASSERT_EQ(expected.size(), 1u) << "once";
    EXPECT_EQ(toldIn, frames - 1) << "in the frame before the snapshot's";
    const auto& e = expected[0];
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 100);
    EXPECT_EQ(e.w, 800);
    EXPECT_EQ(e.h, 1000);
    EXPECT_EQ(e.shownScale, 0.2);
}

TEST_F(Snapshot, ATakenSnapshotReplacesTheButtonAndThePicture) {
    tw.frames(200);
    ASSERT_EQ(tw.world.count<o_share_button>(), 1);
    const engine::Ref<o_share_button> first(tw.world.first<o_share_button>());
    flower()->alarm[0] = 1;
    tw.frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(tw.world.count<o_share_button>(), 1);
    EXPECT_EQ(tw.world.first<o_share_button>()->sprite, flower()->ikona.get());
}

TEST_F(Snapshot, AGrabBeforeTheSnapshotDoesNotPreventItAndTheNextGrabRemovesIt) {
    // Until the head has grown (its User 1 arms the snapshot); the petals grow on.
    for (int n = 0; n < 300 && !(flower() && flower()->alarm[0] > 0); ++n) tw.frames(1);
    ASSERT_TRUE(flower() && flower()->alarm[0] > 0);
    tw.frames(4);
    ASSERT_FALSE(tw.world.exists<o_share_button>());
    o_petal* open = nullptr;
    tw.world.each<o_petal>([&open](o_petal& p) {
        if (!open && p.can_be_removed) open = &p;
    });
    ASSERT_NE(open, nullptr);
    tw.press(open->x, open->y);  // a press at its root, where every petal is solid
    ASSERT_EQ(open->clicked, 1);
    tw.release();
    tw.frames(40);
    ASSERT_TRUE(tw.world.exists<o_share_button>());
    tw.world.each<o_petal>([&open](o_petal& p) {
        if (p.can_be_removed) open = &p;
    });
    tw.press(open->x, open->y);
    EXPECT_FALSE(tw.world.exists<o_share_button>());
    tw.release();
    tw.frames(40);
    EXPECT_FALSE(tw.world.exists<o_share_button>()) << "it never comes back";
}

TEST_F(Snapshot, ThePictureGoesWithTheFlowerAndTakesItsButtonAlong) {
    tw.frames(200);
    ASSERT_TRUE(tw.world.exists<o_share_button>());
    flower()->destroy();
    EXPECT_FALSE(tw.world.exists<o_share_button>()) << "no button may show a freed picture";
    // And at the end of the room both simply go.
    tw.world.gotoRoom("name_color");
    tw.frames(1);
    EXPECT_FALSE(tw.world.exists<o_share_button>());
}

TEST(DesktopShare, RecordsEveryShareAndSaysOnlyWhatItDid) {
    namespace fs = std::filesystem;
    const fs::path area = fs::temp_directory_path() / "petals_desktop_share_test";
    // Without a display there is no clipboard here: the link is never copied, so the
    // notice speaks of the picture alone (the X test sees the link copied too).
    const struct {
        const char* name;
        bool act, written;
        std::vector<std::string> handed, notices;
    } cases[] = {
        {"recording only", false, true, {}, {}},
        {"the picture is there",
         true,
         true,
         {"file://" + (area / "share.png").string()},
         {"Picture saved"}},
        {"the picture was never written", true, false, {}, {"Nothing could be shared"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(area);
        fs::create_directories(area);
        if (c.written) std::ofstream(area / "share.png") << "a picture";
        engine::NullPlatform platform;
        platform.fileArea_ = area.string() + "/";
        engine::DesktopShare share(platform, c.act);
        share.setPopover(150, 1000, 400, 600);
        share.prepare();
        share.addImage("share.png");
        share.addLink("https://example.org/app");
        share.launch();
        ASSERT_EQ(platform.journal().shares.size(), 1u);
        EXPECT_EQ(std::get<std::string>(*platform.journal().shares[0].find("link")),
                  "https://example.org/app");
        EXPECT_EQ(platform.journal().handed, c.handed);
        EXPECT_EQ(platform.journal().notices, c.notices);
    }
    fs::remove_all(area);
}

// The snapshot on a real render surface: a plain background with a red square.
class SnapshotPixels : public sdl_test::HeadlessFixture {
protected:
    static constexpr engine::Colour kBackground{0xE0, 0xF0, 0xE0};
    static constexpr engine::Colour kRed{0xFF, 0x00, 0x00};

    void drawFrame(engine::Colour clear, const std::function<void(engine::Canvas&)>& draw) {
        const engine::Size s = platform->screen().surfaceSize();
        platform->beginFrame(engine::Camera{0, 0, double(s.w), double(s.h)}, clear);
        draw(platform->canvas());
        platform->endFrame();
    }
};

TEST_F(SnapshotPixels, TheBackgroundColourTurnsTransparentWhileShareDotPngKeepsIt) {
    engine::Random random(1);
    engine::World world(log, random, platform->sprites(), *platform);
    engine::Room room;
    room.name = "bare";
    world.addRoom(room);
    world.start();
    // Surface pixels: the square spans x 300..500, y 400..600, so in the snapshot
    // (which starts at surface y 100) it lies at y 300..500.
    drawFrame(kBackground,
              [](engine::Canvas& canvas) { canvas.fillRect(300, 400, 500, 600, kRed, 1); });
    o_flower* flower = world.create<o_flower>(400, 500);
    flower->onAlarm(0);
    ASSERT_NE(flower->ikona, nullptr);
    o_share_button* button = world.first<o_share_button>();
    ASSERT_NE(button, nullptr);
    // The picture is made whole over the next frames, from the frame it was taken of,
    // whatever they draw.
    for (int i = 0; i < 100 && platform->sdlScreen().capturing(); ++i)
        drawFrame(engine::Colour::hex(0x00FF00), [](engine::Canvas& canvas) {
            canvas.fillRect(0, 0, 800, 1280, engine::Colour::hex(0x00FF00), 1);
        });

    // Draw the picture at full size over blue: keyed pixels show the blue.
    button->image_xscale = button->image_yscale = 1;
    button->x = 400, button->y = 600;  // its top-left at surface (0, 100)
    drawFrame(engine::Colour::hex(0x0000FF),
              [&](engine::Canvas& canvas) { button->onDraw(canvas); });
    const sdl_test::Rgba blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    for (const auto& [x, y] : {std::pair{5, 105}, {795, 1095}, {100, 900}, {700, 200}}) {
        const auto p = surfacePixel(x, y);
        EXPECT_TRUE(p.r == blue.r && p.g == blue.g && p.b == blue.b) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{400, 500}, {305, 405}, {494, 594}}) {
        const auto p = surfacePixel(x, y);
        EXPECT_TRUE(p.r == red.r && p.g == red.g && p.b == red.b) << x << "," << y;
    }
    // The square's edge is softened: a pixel beside the background loses alpha.
    const auto edge = surfacePixel(300, 450);
    EXPECT_GT(edge.r, 0);
    EXPECT_GT(edge.b, 0) << "the edge is part background, part square";

    platform->sdlScreen().finishWrites();
    SDL_Surface* loaded = IMG_Load((platform->fileArea() + "share.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(png->w, 800);
    EXPECT_EQ(png->h, 1000);
    const auto bg = sdl_test::pixelOf(png, 0, 999);
    EXPECT_TRUE(bg.r == 0xE0 && bg.g == 0xF0 && bg.b == 0xE0 && bg.a == 255)
        << "share.png keeps the background, opaque";
    const auto square = sdl_test::pixelOf(png, 400, 400);
    EXPECT_TRUE(square.r == 255 && square.g == 0 && square.a == 255);
    SDL_FreeSurface(png);
    SDL_FreeSurface(loaded);
    flower->destroy();
}

TEST_F(SnapshotPixels, WhereTheStripReachesBeyondTheSurfaceThePictureHoldsNothing) {
    engine::Random random(1);
    engine::World world(log, random, platform->sprites(), *platform);
    engine::Room room;
    room.name = "bare";
    world.addRoom(room);
    world.start();
    platform->screen().resizeSurface(800, 900);  // 200 rows short of the strip's end
    drawFrame(kBackground, [](engine::Canvas&) {});
    o_flower* flower = world.create<o_flower>(400, 500);
    flower->onAlarm(0);
    ASSERT_NE(flower->ikona, nullptr);
    platform->sdlScreen().finishWrites();
    SDL_Surface* loaded = IMG_Load((platform->fileArea() + "share.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(sdl_test::pixelOf(png, 400, 799).a, 255) << "the last surface row";
    EXPECT_EQ(sdl_test::pixelOf(png, 400, 800).a, 0) << "beyond it: transparent";
    SDL_FreeSurface(png);
    SDL_FreeSurface(loaded);
    flower->destroy();
}

}  // namespace
