// The render surface: resizing, PNG files, the screenshot and captures into sprites.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/gfx/sdl_canvas.h"
#include "sdl_test_support.h"

namespace {

using engine::Camera;
using engine::Colour;
using sdl_test::Rgba;

// Drives the render surface through whole frames on a headless platform and checks what comes out
// of it. A test draws between beginFrame and endFrame, then reads pixels off the surface, loads
// the written PNG back from disk, or questions the mask of a captured sprite. PNGs from
// saveSurfacePng are collected later, so a test runs finishWrites or enough further frames before
// it looks at the file or the journal. Tests that count log lines empty the log first, since it
// also gathers what came before.
class Surface : public sdl_test::HeadlessFixture {
protected:
    std::string file(const std::string& name) { return platform->fileArea() + name; }

    template <class F>
    void frame(Colour clear, F&& draw) {
        // The camera takes the surface's size at the time of the call, so after a resize draw
        // coordinates still match surface pixels one to one.
        const engine::Size s = platform->screen().surfaceSize();
        platform->beginFrame(Camera{0, 0, double(s.w), double(s.h)}, clear);
        draw(platform->canvas());
        platform->endFrame();
    }

    // Compares whole strings, so pass exactly the path that was given to the save call.
    bool written(const std::string& path) {
        const auto& files = platform->journal().filesWritten;
        return std::find(files.begin(), files.end(), path) != files.end();
    }
};

// Alpha counts too: a pixel of the right colour that is not opaque where it should be fails.
bool same(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(Surface, StartsAtTheRoomSizeAndResizes) {
    EXPECT_EQ(platform->screen().surfaceSize().w, 800);
    EXPECT_EQ(platform->screen().surfaceSize().h, 1280);
    platform->screen().resizeSurface(800, 1422);
    EXPECT_EQ(platform->screen().surfaceSize().h, 1422);
    frame(Colour::hex(0x102030), [](engine::Canvas&) {});
    // The last pixel of the new size; row 1421 exists only if the surface really grew past its
    // first 1280 rows.
    EXPECT_TRUE(same(surfacePixel(799, 1421), {0x10, 0x20, 0x30, 255}));
    // Drops earlier lines so that the count below covers just the refused sizes.
    log.take();
    // A zero width, a negative height and a width of 1048576: each is refused with one log line
    // and leaves 800 x 1422 in place.
    for (const auto& [w, h] : {std::pair{0, 100}, {100, -1}, {1 << 20, 100}}) {
        platform->screen().resizeSurface(w, h);
        EXPECT_EQ(platform->screen().surfaceSize().w, 800);
        EXPECT_EQ(platform->screen().surfaceSize().h, 1422);
    }
    EXPECT_EQ(log.take().size(), 3u);
}

TEST_F(Surface, ResizingDuringAFrameDrawsIntoTheNewSurface) {
    // The camera already has the size the surface is about to get, because the resize comes after
    // the frame has begun.
    platform->beginFrame(Camera{0, 0, 600, 900}, Colour::black());
    platform->screen().resizeSurface(600, 900);
    // Fills the last 10 x 10 pixels of the new surface. Had the frame kept drawing into the old
    // one, the pixel read at (595, 895) would not be white.
    platform->canvas().fillRect(590, 890, 600, 900, Colour::white(), 1);
    platform->endFrame();
    EXPECT_TRUE(same(surfacePixel(595, 895), {255, 255, 255, 255}));
}

TEST_F(Surface, PngOfARectangleHasItsSizeAndPixels) {
    platform->screen().resizeSurface(600, 900);
    frame(Colour::black(), [](engine::Canvas& canvas) {
        canvas.fillRect(10, 20, 30, 40, Colour::hex(0xFF0000), 1);
    });
    const std::string whole = file("whole.png"), part = file("part.png");
    ASSERT_TRUE(platform->screen().saveSurfacePng(0, 0, 600, 900, whole));
    // Exactly the red rectangle, which spans x 10 to 29 and y 20 to 39, so an offset or size wrong
    // by one brings black into a corner checked below.
    ASSERT_TRUE(platform->screen().saveSurfacePng(10, 20, 20, 20, part));
    platform->sdlScreen().finishWrites();
    EXPECT_TRUE(written(whole));
    EXPECT_TRUE(written(part));

    SDL_Surface* loaded = IMG_Load(whole.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 600);
    EXPECT_EQ(loaded->h, 900);
    SDL_FreeSurface(loaded);

    loaded = IMG_Load(part.c_str());
    ASSERT_NE(loaded, nullptr);
    // The file decides the format of the loaded surface, so it is converted to a known one before
    // its pixels are read.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 20);
    EXPECT_EQ(rgba->h, 20);
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 19}, {10, 5}})
        EXPECT_TRUE(same(sdl_test::pixelOf(rgba, x, y), {255, 0, 0, 255})) << x << "," << y;
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

TEST_F(Surface, APngIsWrittenOffTheFrameAndCollectedAFixedNumberOfFramesLater) {
    frame(Colour::hex(0x336699), [](engine::Canvas&) {});
    const std::string path = file("later.png");
    ASSERT_TRUE(platform->screen().saveSurfacePng(0, 0, 800, 1000, path));
    // Runs kWriteFrames - 1 frames, none of which may journal the path, however soon the writing
    // itself is done. With a value of 3, n would be 1 and 2, and the frame after the loop would be
    // the third, which collects. The black frames also paint over the picture, which shows that
    // its pixels were taken at the call.
    for (int n = 1; n < engine::SdlScreen::kWriteFrames; ++n) {
        frame(Colour::black(), [](engine::Canvas&) {});
        ASSERT_FALSE(written(path)) << "collected after " << n << " frames";
    }
    frame(Colour::black(), [](engine::Canvas&) {});
    EXPECT_TRUE(written(path));
    // Every pixel opaque, and the picture is the frame of the call, not a later one.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, {799, 999}, {400, 500}})
        EXPECT_TRUE(same(sdl_test::pixelOf(rgba, x, y), {0x33, 0x66, 0x99, 255}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

TEST_F(Surface, ANewerPngOfTheSamePathWins) {
    const std::string path = file("same.png");
    frame(Colour::hex(0xFF0000), [](engine::Canvas&) {});
    ASSERT_TRUE(platform->screen().saveSurfacePng(0, 0, 400, 400, path));
    frame(Colour::hex(0x00FF00), [](engine::Canvas&) {});
    // Asked for while the first write to this path may still be under way; whichever finishes
    // first, the green picture must be the one left on disk.
    ASSERT_TRUE(platform->screen().saveSurfacePng(0, 0, 400, 400, path));
    platform->sdlScreen().finishWrites();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_TRUE(same(sdl_test::pixelOf(rgba, 10, 10), {0, 255, 0, 255}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    // The overtaken write is journaled as well, so the path appears twice.
    EXPECT_EQ(std::count(platform->journal().filesWritten.begin(),
                         platform->journal().filesWritten.end(), path),
              2);
}

TEST_F(Surface, ScreenshotIsTheLetterboxedWindow) {
    // 540 x 960 window, 800 x 1280 surface: the surface is 540 x 864 with 48 px bars.
    frame(Colour::white(), [](engine::Canvas&) {});
    const std::string path = file("shot.png");
    ASSERT_TRUE(platform->screen().saveScreenshot(path));
    // No finishWrites here: a screenshot is journaled by the time the call returns.
    EXPECT_TRUE(written(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 540);
    EXPECT_EQ(rgba->h, 960);
    const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
    EXPECT_TRUE(same(sdl_test::pixelOf(rgba, 270, 20), black));
    // The scale is 540 / 800 = 0.675 and 1280 * 0.675 = 864, which leaves (960 - 864) / 2 = 48
    // rows above. Rows 46 and 50 lie on either side of that edge, and the lower bar starts at 48 +
    // 864 = 912, between rows 909 and 940.
    EXPECT_TRUE(same(sdl_test::pixelOf(rgba, 270, 46), black));
    EXPECT_TRUE(same(sdl_test::pixelOf(rgba, 270, 50), white));
    // The first column is white, so there are no bars at the sides.
    EXPECT_TRUE(same(sdl_test::pixelOf(rgba, 0, 480), white));
    EXPECT_TRUE(same(sdl_test::pixelOf(rgba, 270, 909), white));
    EXPECT_TRUE(same(sdl_test::pixelOf(rgba, 270, 940), black));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

TEST_F(Surface, FilesThatCannotBeWrittenAreLoggedNotJournaled) {
    log.take();
    const std::string bad = "/nonexistent/folder/x.png";
    // Written off the frame: the failure is known (and logged) when it is collected.
    EXPECT_TRUE(platform->screen().saveSurfacePng(0, 0, 10, 10, bad));
    EXPECT_FALSE(platform->screen().saveScreenshot(bad));
    // An empty area is refused at the call itself, though its path could be written.
    EXPECT_FALSE(platform->screen().saveSurfacePng(0, 0, 0, 10, file("empty.png")));
    platform->sdlScreen().finishWrites();
    EXPECT_TRUE(platform->journal().filesWritten.empty());
    const auto lines = log.take();
    // One line for each failure: two name the bad path, the third comes from the empty area.
    ASSERT_EQ(lines.size(), 3u);
    // The system's own reason, not only that it failed.
    for (const std::string& line : lines) {
        if (line.find(bad) != std::string::npos) {
            EXPECT_NE(line.find("No such file or directory"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(bad) != std::string::npos; }),
              2);
}

// A link where a PNG used to be written aside ("<name>.part") is not written through,
// and the picture lands as a file of its own.
TEST_F(Surface, ALinkBesideThePictureIsNotWrittenThrough) {
    const auto elsewhere = sdl_test::tempDir("outside");
    const std::string outside = (elsewhere / "precious.txt").string();
    { std::ofstream(outside) << "precious"; }
    frame(Colour::white(), [](engine::Canvas&) {});
    for (const std::string name : {"shot.png", "share.png"}) {
        const std::string path = file(name);
        // The link has the very name a side file would have, so opening that for writing would
        // overwrite the text outside.
        std::filesystem::create_symlink(outside, path + ".part");
        if (name == "shot.png")
            ASSERT_TRUE(platform->screen().saveScreenshot(path));
        else
            ASSERT_TRUE(platform->screen().saveSurfacePng(0, 0, 20, 20, path));
        platform->sdlScreen().finishWrites();
        EXPECT_TRUE(written(path));
        // symlink_status does not follow links; plain status would also report a regular file for
        // a link that leads to one.
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::regular)
            << name;
        EXPECT_TRUE(std::filesystem::is_symlink(path + ".part")) << name;
    }
    std::ifstream in(outside);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "precious");
    std::filesystem::remove_all(elsewhere);
}

TEST_F(Surface, CaptureMakesADrawableSpriteOfTheLastFrame) {
    frame(Colour::black(), [](engine::Canvas& canvas) {
        canvas.fillRect(100, 100, 140, 120, Colour::hex(0x00FF00), 1);
    });
    // The origin (20, 10) is the middle of the 40 x 20 capture.
    auto sprite = platform->screen().captureSurface(100, 100, 40, 20, "s_snap", 20, 10);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name(), "s_snap");
    EXPECT_EQ(sprite->width(), 40);
    EXPECT_EQ(sprite->height(), 20);
    EXPECT_EQ(sprite->originX(), 20);
    ASSERT_EQ(sprite->frameCount(), 1);
    EXPECT_NE(sprite->texture(0), nullptr);
    EXPECT_TRUE(sprite->solidAt(0, 0, 0));
    EXPECT_TRUE(sprite->solidAt(0, 39, 19));
    // Drawn back elsewhere it shows the same pixels, centred on its origin.
    frame(Colour::black(), [&](engine::Canvas& canvas) {
        canvas.drawSprite(*sprite, 0, 400, 400, 1, 1, 0, Colour::white(), 1);
    });
    // Drawn at (400, 400) with that origin, the sprite covers x 380 to 419 and y 390 to 409. The
    // two green points lie one pixel inside opposite corners, and x 378 is just outside.
    EXPECT_TRUE(same(surfacePixel(381, 391), {0, 255, 0, 255}));
    EXPECT_TRUE(same(surfacePixel(418, 408), {0, 255, 0, 255}));
    EXPECT_TRUE(same(surfacePixel(378, 400), {0, 0, 0, 255}));
}

TEST_F(Surface, CaptureBeyondTheSurfaceIsTransparentThere) {
    frame(Colour::white(), [](engine::Canvas&) {});
    // Reaches to (900, 1400) on an 800 x 1280 surface, so only its first 100 columns and 80 rows
    // hold a picture. The sprite still keeps the full size asked for.
    auto sprite = platform->screen().captureSurface(700, 1200, 200, 200, "s_edge", 0, 0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 200);
    EXPECT_TRUE(sprite->solidAt(0, 99, 79));
    EXPECT_FALSE(sprite->solidAt(0, 100, 10));
    EXPECT_FALSE(sprite->solidAt(0, 10, 80));
    EXPECT_EQ(sprite->maskBounds().right, 100);
    EXPECT_EQ(sprite->maskBounds().bottom, 80);
    EXPECT_EQ(platform->screen().captureSurface(900, 0, 10, 10, "s_off", 0, 0)->maskBounds().right,
              10);  // wholly off the surface: nothing solid, so the whole image
    // An empty area gives no sprite at all, unlike one that merely misses the surface.
    EXPECT_EQ(platform->screen().captureSurface(0, 0, 0, 0, "s_none", 0, 0), nullptr);
}

TEST_F(Surface, KeyedCaptureCutsThePictureOutOfItsBackground) {
    frame(Colour::hex(0x3060C0), [](engine::Canvas& canvas) {
        canvas.fillRect(20, 20, 60, 60, Colour::hex(0xFFFF00), 1);
    });
    auto sprite = platform->sdlScreen().captureSurfaceKeyed(0, 0, 80, 80, "s_cut", 40, 40);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->solidAt(0, 5, 5));
    EXPECT_FALSE(sprite->solidAt(0, 79, 79));
    EXPECT_TRUE(sprite->solidAt(0, 40, 40));
    EXPECT_TRUE(sprite->solidAt(0, 21, 21));  // the softened edge still counts as solid
    // The square covers pixels 20 to 59 and the right and bottom bounds are exclusive, hence 60.
    // Background left around it would widen the box, and an edge softened too far would shrink it.
    const engine::Rect& m = sprite->maskBounds();
    EXPECT_EQ(m.left, 20);
    EXPECT_EQ(m.top, 20);
    EXPECT_EQ(m.right, 60);
    EXPECT_EQ(m.bottom, 60);
}

}  // namespace
