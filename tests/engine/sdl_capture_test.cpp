// Captures of the render surface: a rectangle is the same picture as that part of the
// whole surface, and a keyed capture in steps shows the frame it was taken of at once,
// small, and becomes the keyed capture of that frame a few frames later, with its PNG.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/sprite.h"
#include "sdl_test_support.h"

namespace {

using engine::Camera;
using engine::Colour;
using sdl_test::differing;
using sdl_test::pixelsOf;

const Camera kRoom{0, 0, 800, 1280};

class Capture : public sdl_test::HeadlessFixture {
protected:
    // The game's art turned, scaled, tinted and faded over its background, text and a
    // translucent rectangle: every kind of command a capture paints again.
    void drawScene(double turn = 0) {
        platform->beginFrame(kRoom, Colour::hex(0x203040));
        sceneCommands(turn);
        platform->endFrame();
    }
    void sceneCommands(double turn = 0) {
        const engine::Sprite* bg = platform->sprites().find("s_bg_flower");
        const engine::Sprite* petal = platform->sprites().find("s_petals_t0_r0");
        const engine::Sprite* centre = platform->sprites().find("s_center_t1");
        ASSERT_TRUE(bg && petal && centre);
        engine::SdlCanvas& canvas = platform->canvas();
        canvas.drawSprite(*bg, 0, 0, -20, 1, 1.05, 0, Colour::white(), 1);
        for (int i = 0; i < 24; ++i)
            canvas.drawSprite(*petal, 0, 400, 500, 0.6 + 0.02 * i, 0.6, i * 15 + turn,
                              Colour::hex(0xE91E63), 1);
        canvas.drawSprite(*centre, 0, 400, 500, -1.5, 1.5, 10, Colour::hex(0xFFFF00), 0.8);
        canvas.setFont("font1");
        canvas.setColour(Colour::hex(0x102030));
        canvas.setHAlign(engine::HAlign::Center);
        canvas.drawText(400, 180, "For you ANNA");
        canvas.fillRect(600, 1000, 700, 1150, Colour::hex(0x00FF00), 0.5);
    }
    // A frame of something else altogether.
    void drawOther() {
        platform->beginFrame(kRoom, Colour::hex(0x00FF00));
        platform->canvas().fillRect(0, 0, 800, 1280, Colour::hex(0xFF00FF), 1);
        platform->endFrame();
    }
    // The frame's pixels as a texture of `sprite` draws them at full size at (0, 0).
    std::vector<Uint32> drawn(const engine::Sprite& sprite, int w, int h) {
        platform->beginFrame(kRoom, Colour::hex(0x0000FF));
        platform->canvas().drawSprite(sprite, 0, sprite.originX(), sprite.originY(), 1, 1, 0,
                                      Colour::white(), 1);
        platform->endFrame();
        return pixelsOf(platform->sdlScreen().readSurface(0, 0, w, h));
    }
    // The scene as the last frame; as the frame under way, over a frame of something else
    // in the window; and as the last frame of a window resized since, its pixels magenta.
    void sceneDrawn() { drawScene(); }
    void sceneUnderWay() {
        drawOther();
        platform->beginFrame(kRoom, Colour::hex(0x203040));
        sceneCommands();
    }
    void sceneThenNewWindow() {
        drawScene();
        SDL_SetWindowSize(platform->window(), 540, 1000);  // shown at the same scale
        SDL_Surface* fresh = SDL_GetWindowSurface(platform->window());
        ASSERT_NE(fresh, nullptr);
        SDL_FillRect(fresh, nullptr, SDL_MapRGB(fresh->format, 255, 0, 255));
    }
    // `sprite` drawn at the scale its first copy was made for.
    std::vector<Uint32> drawnSmall(const engine::Sprite& sprite) {
        platform->beginFrame(kRoom, Colour::hex(0x0000FF));
        platform->canvas().drawSprite(sprite, 0, 100, 100, 0.2, 0.2, 0, Colour::white(), 1);
        platform->endFrame();
        return pixelsOf(screen().readSurface(20, 0, 160, 200));
    }
    engine::SdlScreen& screen() { return platform->sdlScreen(); }
    std::string file(const std::string& name) { return platform->fileArea() + name; }
};

TEST_F(Capture, ARectangleIsThatPartOfTheWholeSurface) {
    drawScene();
    const std::vector<Uint32> whole = pixelsOf(screen().readSurface(0, 0, 800, 1280));
    ASSERT_EQ(whole.size(), 800u * 1280u);
    struct Part {
        int x, y, w, h;
    };
    // Within the surface, across its corner, across images' edges and a strip like the
    // snapshot's.
    for (const Part& p : {Part{0, 100, 800, 1000}, Part{350, 450, 100, 100},
                          Part{700, 1200, 200, 200}, Part{-30, -40, 120, 90}}) {
        const std::vector<Uint32> part = pixelsOf(screen().readSurface(p.x, p.y, p.w, p.h));
        ASSERT_EQ(part.size(), std::size_t(p.w) * std::size_t(p.h));
        std::vector<Uint32> expected;
        for (int y = p.y; y < p.y + p.h; ++y)
            for (int x = p.x; x < p.x + p.w; ++x)
                expected.push_back(x >= 0 && y >= 0 && x < 800 && y < 1280
                                       ? whole[std::size_t(y) * 800 + std::size_t(x)]
                                       : 0u);
        // The background is scaled only where the part lies, which may sample a pixel's
        // fraction apart along its edge; everything else lands on the same pixels.
        EXPECT_LT(differing(part, expected, 3), p.w * 2 + p.h * 2) << p.x << "," << p.y;
        EXPECT_EQ(differing(part, expected, 24), 0) << p.x << "," << p.y;
    }
}

TEST_F(Capture, InStepsShowsItsFrameAtOnceSmallAndThenTheWholeKeyedPicture) {
    drawScene();
    // The same frame captured whole at once, as the plain keyed capture makes it.
    auto once = screen().captureSurfaceKeyed(0, 100, 800, 1000, "s_once", 400, 500);
    auto stepped = screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
    ASSERT_TRUE(once && stepped);
    EXPECT_EQ(stepped->width(), 800);
    EXPECT_EQ(stepped->height(), 1000);
    EXPECT_TRUE(stepped->solidAt(0, 0, 0)) << "pressed anywhere";
    EXPECT_TRUE(stepped->solidAt(0, 799, 999));
    EXPECT_TRUE(screen().capturing());

    // At first: a copy at the scale it is shown at (and no larger than this window shows
    // it), drawn to the picture's size.
    int w = 0, h = 0;
    SDL_QueryTexture(stepped->texture(0).get(), nullptr, nullptr, &w, &h);
    EXPECT_LT(w, 800 * 0.2 + 1);
    EXPECT_LT(h, 1000 * 0.2 + 1);
    EXPECT_GT(w, 800 * 0.2 * 540 / 800 - 1) << "at least the window's scale";

    // Frames of other things go by; the picture stays the frame it was taken of.
    int frames = 0;
    while (screen().capturing() && frames < 100) {
        drawOther();
        ++frames;
    }
    ASSERT_FALSE(screen().capturing());
    SDL_QueryTexture(stepped->texture(0).get(), nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 1000);
    const std::vector<Uint32> wholeOnce = drawn(*once, 800, 1000);
    const std::vector<Uint32> wholeSteps = drawn(*stepped, 800, 1000);
    EXPECT_EQ(differing(wholeSteps, wholeOnce, 0), 0);

    // The same number of frames every time: a run's frames do not hang on the machine.
    drawScene();
    auto again = screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_again", 400, 500, 0.2);
    int framesAgain = 0;
    while (screen().capturing() && framesAgain < 100) {
        drawOther();
        ++framesAgain;
    }
    EXPECT_EQ(framesAgain, frames);
}

TEST_F(Capture, InStepsTheKeyedEdgesAreTheWholePicturesWhereverTheBandsMeet) {
    // The picture is read back and keyed a band of rows at a time: an edge of the keyed
    // colour on a band's first or last row must soften as it does in one piece. Strips of
    // another colour over the keyed one, their edges on the rows around each meeting.
    const int band = engine::SdlScreen::kRows;
    platform->beginFrame(kRoom, Colour::hex(0x203040));
    for (int meet = band; meet < 1000; meet += band)
        for (const int edge : {meet - 1, meet, meet + 1}) {
            const double x = 40 + (edge - meet + 1) * 250, y = 100 + edge;
            platform->canvas().fillRect(x, y, x + 200, y + 3, Colour::hex(0xE91E63), 1);
        }
    // And on the picture's first and last rows.
    platform->canvas().fillRect(100, 100, 700, 101, Colour::hex(0xE91E63), 1);
    platform->canvas().fillRect(100, 1098, 700, 1100, Colour::hex(0xE91E63), 1);
    platform->endFrame();
    auto once = screen().captureSurfaceKeyed(0, 100, 800, 1000, "s_once", 400, 500);
    auto stepped = screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
    ASSERT_TRUE(once && stepped);
    screen().finishCaptures();
    const std::vector<Uint32> wholeOnce = drawn(*once, 800, 1000);
    const std::vector<Uint32> wholeSteps = drawn(*stepped, 800, 1000);
    EXPECT_EQ(differing(wholeSteps, wholeOnce, 0), 0);
}

TEST_F(Capture, TheCopyShownFirstIsTheSamePictureSmall) {
    drawScene();
    auto once = screen().captureSurfaceKeyed(0, 100, 800, 1000, "s_once", 400, 500);
    auto stepped = screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
    ASSERT_TRUE(once && stepped);
    // Both drawn at the scale the copy was made for: the same picture, but for the
    // smoothing of the two ways down to it.
    auto small = [&](const engine::Sprite& sprite) {
        platform->beginFrame(kRoom, Colour::hex(0x0000FF));
        platform->canvas().drawSprite(sprite, 0, 100, 100, 0.2, 0.2, 0, Colour::white(), 1);
        platform->endFrame();
        return pixelsOf(screen().readSurface(20, 0, 160, 200));
    };
    const std::vector<Uint32> first = small(*stepped);
    const std::vector<Uint32> reference = small(*once);
    int sum = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((first[i] >> shift) & 255) - int((reference[i] >> shift) & 255));
    EXPECT_LT(double(sum) / double(first.size() * 3), 8.0) << "a few levels on average";
    EXPECT_LT(differing(first, reference, 64), int(first.size() / 20)) << "edges only";
    screen().finishCaptures();
}

TEST_F(Capture, TheCopyShownFirstIsOfTheFrameCapturedWhateverTheWindowHolds) {
    // The copy may be shrunk from the window's pixels where they are the frame captured;
    // where they are not, it must not show them.
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"between frames, the window holding the frame", [this] { sceneDrawn(); }},
        {"during a frame, the window holding the one before", [this] { sceneUnderWay(); }},
        {"between frames, the window resized to new pixels", [this] { sceneThenNewWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        auto once = screen().captureSurfaceKeyed(0, 100, 800, 1000, "s_once", 400, 500);
        auto stepped =
            screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
        ASSERT_TRUE(once && stepped);
        if (screen().inFrame()) platform->endFrame();
        const std::vector<Uint32> first = drawnSmall(*stepped);
        const std::vector<Uint32> reference = drawnSmall(*once);
        EXPECT_LT(differing(first, reference, 64), int(first.size() / 20)) << "edges only";
        screen().finishCaptures();
        stepped.reset();
        SDL_SetWindowSize(platform->window(), 540, 960);
    }
}

TEST_F(Capture, AnExpectedCopyIsOfTheFrameCapturedHoweverTheExpectationTurnsOut) {
    // An expected copy is made as its frame ends: shrunk from a window that holds the frame
    // (smaller than the surface), or painted again (frames drawn into the surface, in a
    // larger one). The capture must show the frame it captures whatever came between.
    const auto expect = [this](int y, double scale) {
        screen().expectCapture(0, y, 800, 1000, scale);
    };
    const engine::Size small{540, 960}, large{1600, 2560};
    engine::Size window;
    struct Case {
        const char* name;
        std::function<void()> before;
        bool ready;  // a copy is made for what was expected
    };
    const Case cases[] = {
        {"expected of the frame captured", [&] { expect(100, 0.2), drawScene(); }, true},
        {"expected of the frame before it", [&] { expect(100, 0.2), drawOther(), drawScene(); },
         false},
        {"another rectangle expected", [&] { expect(0, 0.2), drawScene(); }, true},
        {"another scale expected", [&] { expect(100, 0.3), drawScene(); }, true},
        {"expected, then the window resized to the other kind",
         [&] {
             expect(100, 0.2), drawScene();
             const engine::Size other = window.w < 800 ? large : small;
             SDL_SetWindowSize(platform->window(), other.w, other.h);
         },
         true},
    };
    for (const engine::Size each : {small, large}) {
        window = each;
        open(window);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", window " + std::to_string(window.w));
            c.before();
            EXPECT_EQ(screen().expectedCopyReady(), c.ready);
            auto once = screen().captureSurfaceKeyed(0, 100, 800, 1000, "s_once", 400, 500);
            auto stepped =
                screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
            ASSERT_TRUE(once && stepped);
            EXPECT_FALSE(screen().expectedCopyReady()) << "taken";
            const std::vector<Uint32> first = drawnSmall(*stepped);
            const std::vector<Uint32> reference = drawnSmall(*once);
            EXPECT_LT(differing(first, reference, 64), int(first.size() / 20)) << "edges only";
            screen().finishCaptures();
            SDL_SetWindowSize(platform->window(), window.w, window.h);
        }
    }
}

TEST_F(Capture, TheCopyShownFirstKeepsNothingOfTheCaptureBefore) {
    // Its buffers are kept from capture to capture: a frame of its clear colour alone,
    // captured after the scene, is keyed out whole, whichever way its copy is made.
    const auto oneColour = [this] { platform->beginFrame(kRoom, Colour::hex(0x00FF00)); };
    for (const bool duringTheFrame : {false, true}) {
        SCOPED_TRACE(duringTheFrame ? "during the frame" : "between frames");
        duringTheFrame ? sceneUnderWay() : drawScene();
        auto before =
            screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_before", 400, 500, 0.2);
        ASSERT_NE(before, nullptr);
        if (duringTheFrame) platform->endFrame();
        screen().finishCaptures();
        oneColour();
        if (!duringTheFrame) platform->endFrame();
        auto stepped =
            screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
        ASSERT_NE(stepped, nullptr);
        if (duringTheFrame) platform->endFrame();
        const std::vector<Uint32> first = drawnSmall(*stepped);
        const std::vector<Uint32> blue(first.size(), 0xFFFF0000u);  // RGBA32 read as words
        EXPECT_EQ(differing(first, blue, 0), 0) << "only the blue drawn under it";
        screen().finishCaptures();
    }
}

TEST_F(Capture, APngOfTheSameRectangleComesFromTheStepsAndWaitsForThem) {
    drawScene();
    const std::string plain = file("plain.png"), stepped = file("stepped.png");
    ASSERT_TRUE(screen().saveSurfacePng(0, 100, 800, 1000, plain));
    auto picture = screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(screen().saveSurfacePng(0, 100, 800, 1000, stepped));
    drawOther();  // the steps have not begun
    // Asked for by name (a share), it is finished then and there.
    EXPECT_TRUE(screen().finishWriting(stepped));
    EXPECT_FALSE(screen().capturing());
    screen().finishWrites();
    auto load = [](const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        return pixelsOf(s);
    };
    const std::vector<Uint32> a = load(plain), b = load(stepped);
    ASSERT_EQ(a.size(), 800u * 1000u);
    EXPECT_EQ(differing(a, b, 0), 0) << "the same pixels, every one opaque";
    EXPECT_EQ(a[999 * 800] >> 24, 255u);
}

TEST_F(Capture, APictureLetGoBeforeItIsWholeStillGivesItsPng) {
    drawScene();
    const std::string path = file("share.png");
    auto picture = screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
    ASSERT_TRUE(screen().saveSurfacePng(0, 100, 800, 1000, path));
    picture.reset();  // a restart takes the flower away
    for (int i = 0; i < 100 && screen().capturing(); ++i) drawOther();
    EXPECT_FALSE(screen().capturing());
    screen().finishWrites();
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    const auto& files = platform->journal().filesWritten;
    EXPECT_NE(std::find(files.begin(), files.end(), path), files.end());
}

TEST_F(Capture, InStepsBeyondTheSurfaceIsTransparentThere) {
    platform->screen().resizeSurface(800, 900);
    platform->beginFrame(Camera{0, 0, 800, 900}, Colour::hex(0xE0F0E0));
    platform->endFrame();
    auto picture = screen().captureSurfaceKeyedInSteps(0, 100, 800, 1000, "s_steps", 400, 500, 0.2);
    ASSERT_NE(picture, nullptr);
    screen().finishCaptures();
    platform->screen().resizeSurface(800, 1280);
    const std::vector<Uint32> shown = drawn(*picture, 800, 1000);
    // Below the surface's last row the picture holds nothing (so its bottom-left key is no
    // colour of the frame's): the background shows above, the blue drawn under it below.
    EXPECT_EQ(shown[400 * 800 + 400] & 0xFFFFFF, 0xE0F0E0u);
    EXPECT_EQ(shown[900 * 800 + 400] & 0xFFFFFF, 0xFF0000u);
}

}  // namespace
