// A software renderer paints a frame only where it differs from the one the window holds.
// Whatever happens between two frames (a view that moves to another room, a surface of
// another shape, a window of another size, a capture painted in steps, a picture whose
// texture is swapped for its whole self, a background read again as the last one goes),
// every frame must come out exactly as the same frame painted whole: a pixel left from the
// frame before is a fault. So must a frame painted as its commands come (a GPU's way) whose
// still beginning is copied from the picture kept of it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/pose_cache.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/sprite.h"
#include "sdl_test_support.h"

namespace {

using engine::Camera;
using engine::Colour;
using sdl_test::differing;
using sdl_test::pixelsOf;

constexpr int kFrames = 32;  // long enough for a capture's steps to end

// What one run of frames does around the drawing of frame k.
struct Played {
    explicit Played(engine::SdlPlatform& p) : platform(p) {
        // A box with one diagonal or the other: pictures of one size and outline.
        for (int d = 0; d < 2; ++d)
            marks[d] = sdl_test::makeSprite(
                "s_mark", 40, 40, 0, 0,
                [d](int x, int y) {
                    return x == 0 || y == 0 || x == 39 || y == 39 || (d ? x == y : x == 39 - y);
                },
                p.renderer());
    }
    engine::SdlPlatform& platform;
    std::unique_ptr<engine::Sprite> marks[2];
    std::unique_ptr<engine::Sprite> picture;  // a capture, drawn from the frame after it
    const char* background = "s_bg_flower";   // null: a frame without one
    double stillX = 200;                      // where the image that stands still in most frames is
    // Runs in frame k before anything is drawn, when set.
    std::function<void(Played&, int k)> first;
    std::weak_ptr<SDL_Texture> lastBackground;
};

struct Story {
    const char* name;
    // Before frame k begins (a resize, a room change) and after it ends (a capture).
    std::function<void(Played&, int k)> before, after;
    // The view of frame k.
    std::function<Camera(int k)> view;
    // The window: smaller than the surface, frames go straight into it; larger, into the
    // surface, at one pixel per room unit.
    engine::Size window{540, 960};
    // Whether still images are posed and kept (without, a picture swapped for another of
    // the same box is told apart only by its texture).
    bool poses = true;
    // Whether most frames can be painted in part (never, where a change would cut an image
    // that the renderer scales as it draws).
    bool inPart = true;
};

const Camera kRoom{0, 0, 800, 1280};

// A frame of a room: its background, still and moving images, text; frame k of the run.
void drawFrame(Played& run, int k, Camera view) {
    engine::SdlPlatform& platform = run.platform;
    const engine::Sprite* bg = run.background ? platform.sprites().find(run.background) : nullptr;
    const engine::Sprite* petal = platform.sprites().find("s_petals_t0_r0");
    const engine::Sprite* centre = platform.sprites().find("s_center_t1");
    const engine::Sprite* veil = platform.sprites().find("s_bg_name_color");
    ASSERT_TRUE((bg || !run.background) && petal && centre && veil);
    platform.beginFrame(view, Colour::hex(0x203040));
    if (run.first) run.first(run, k);
    engine::SdlCanvas& canvas = platform.canvas();
    if (bg) canvas.drawSprite(*bg, 0, 0, 0, 1, 1, 0, Colour::white(), 1);
    canvas.drawSprite(*petal, 0, run.stillX, 300, 1, 1, 30, Colour::hex(0xE91E63), 1);
    // A still veil over the room, upright at its own size: enough painting for a picture
    // of the frame's beginning to be kept.
    canvas.drawSprite(*veil, 0, 0, 0, 1, 1, 0, Colour::white(), 0.3);
    canvas.drawSprite(*petal, 0, 100 + 9.5 * k, 700, 0.8, 0.8, 0, Colour::white(), 1);
    canvas.drawSprite(*centre, 0, 500, 500, 1, 1, 7.0 * k, Colour::hex(0xFFFF00), 0.9);
    canvas.setFont("font1");
    canvas.setColour(Colour::hex(0x102030));
    canvas.setHAlign(engine::HAlign::Center);
    canvas.drawText(400, 1000, "Loves you");
    // Another picture in the same place every other frame: another texture, the same box.
    canvas.drawSprite(*run.marks[(k / 2) % 2], 0, 150, 1150, 1, 1, 0, Colour::white(), 1);
    if (run.picture) canvas.drawSprite(*run.picture, 0, 560, 880, 0.3, 0.3, 0, Colour::white(), 1);
    platform.endFrame();
}

// Frames painted as their commands come are begun by a picture of their still beginning
// from frame 8 on: changes to what that picture was painted onto come later.
const Story kStories[] = {
    {"view_moves_to_another_room", nullptr, nullptr,
     [](int k) {
         return k < 12 ? kRoom : Camera{120, 200, 800, 1280};
     }},
    // The background a fraction of a pixel short of the right and bottom edges: the
    // frame's colour shows in the last column and row, though nothing else fills them.
    {"background_short_of_the_edges", nullptr, nullptr,
     [](int) {
         return Camera{0.3, 0.45, 800.4, 1280.6};
     }},
    // The image over the background moves for three frames, then stands still again.
    {"still_image_moves_and_stops",
     [](Played& run, int k) {
         if (k >= 8 && k <= 10) run.stillX += 13;
     },
     nullptr, nullptr},
    // A frame without its background: the next one draws it afresh, not yet posed.
    {"background_gone_for_a_frame",
     [](Played& run, int k) { run.background = k == 9 ? nullptr : "s_bg_flower"; }, nullptr,
     nullptr},
    {"surface_of_another_shape_letterboxed",
     [](Played& run, int k) {
         // Wider, then back: the bars move from above and below to the sides and back.
         if (k == 5) run.platform.sdlScreen().resizeSurface(800, 900);
         if (k == 10) run.platform.sdlScreen().resizeSurface(800, 1422);
     },
     nullptr, nullptr},
    {"window_of_another_size",
     [](Played& run, int k) {
         if (k != 12 && k != 20) return;
         SDL_SetWindowSize(run.platform.window(), k == 12 ? 600 : 540, k == 12 ? 700 : 960);
         // A new window's pixels are whatever the system gives: here, not black. (A GPU
         // renderer's window has no surface to paint.)
         if (run.platform.rendererName() != "software") return;
         SDL_Surface* fresh = SDL_GetWindowSurface(run.platform.window());
         ASSERT_NE(fresh, nullptr);
         SDL_FillRect(fresh, nullptr, SDL_MapRGB(fresh->format, 255, 0, 255));
     },
     nullptr, nullptr},
    // Windows of other shapes from the first frame: the picture of the letterboxed area
    // is painted, and copied, with bars beside it or above and below it.
    {"window_with_bars_at_the_sides", nullptr, nullptr, nullptr, {600, 700}},
    {"window_with_bars_above_and_below", nullptr, nullptr, nullptr, {540, 1100}},
    {"into_the_surface_of_a_large_window", nullptr, nullptr, nullptr, {1600, 2560}},
    {"images_never_posed_into_the_surface", nullptr, nullptr, nullptr, {1600, 2560}, false},
    // Scaled as the window is and never posed, as images past the pose cache's budget are.
    {"images_never_posed_into_a_small_window", nullptr, nullptr, nullptr, {540, 960}, false, false},
    {"capture_in_steps_and_its_picture_shown", nullptr,
     [](Played& run, int k) {
         if (k == 3)
             run.picture = run.platform.sdlScreen().captureSurfaceKeyedInSteps(0, 0, 800, 1000,
                                                                               "s_snap", 0, 0, 0.3);
     },
     nullptr},
    // Another room's background at frame 5, read as a room's is: the large images not drawn
    // in that frame go first, and with them everything that kept the last background's
    // texture (the last frame's commands, its pose); the flower's is read again at frame 12.
    {"background_read_again_as_the_last_one_goes",
     [](Played& run, int k) {
         run.first = nullptr;
         if (k == 4)  // (asking for a texture counts as drawing it: in a frame it is drawn in)
             run.first = [](Played& r, int) {
                 r.lastBackground = r.platform.sprites().find("s_bg_flower")->texture(0);
             };
         if (k == 5) {
             run.background = "s_bg_name_color";
             run.first = [](Played& r, int) {
                 r.platform.sprites().letUndrawnLargeGo();
                 EXPECT_TRUE(r.lastBackground.expired()) << "the last background is still kept";
             };
         }
         if (k == 12) run.background = "s_bg_flower";
     },
     nullptr, nullptr},
};

class ChangedFrames : public sdl_test::HeadlessFixture,
                      public ::testing::WithParamInterface<Story> {
protected:
    struct Seen {
        std::vector<std::vector<Uint32>> frames;  // the frame as it stands after each
        std::vector<bool> capturing;              // a capture still on its way after each
        std::vector<long long> painted;           // pixels painted in each
        long long keptShown = 0;                  // frames begun by the kept picture
    };
    enum class Way { Whole, InPart, KeptBeginning };
    // The story played on a new platform, painting frames whole, only where they changed,
    // or as their commands come with their still beginning kept; on OpenGL, in a real
    // window, with the painter as that renderer sets it up.
    Seen play(Way way, bool onOpenGl = false) {
        const Story& story = GetParam();
        open(story.window, onOpenGl);
        if (HasFatalFailure()) return {};
        if (onOpenGl) {
            EXPECT_EQ(platform->rendererName(), "opengl");
        } else {
            EXPECT_TRUE(platform->sdlScreen().paintsChanges()) << "a software renderer's way";
            platform->sdlScreen().paintChanges(way == Way::InPart);
            platform->sdlScreen().painter().usePoseCache(story.poses);
        }
        platform->sdlScreen().keepStillBeginnings(way == Way::KeptBeginning);
        Seen seen;
        Played run(*platform);
        for (int k = 0; k < kFrames; ++k) {
            if (story.before) story.before(run, k);
            drawFrame(run, k, story.view ? story.view(k) : kRoom);
            if (story.after) story.after(run, k);
            // The window is never presented, so it holds what was painted into it; drawn
            // into the surface, its target holds the frame.
            engine::SdlScreen& screen = platform->sdlScreen();
            seen.frames.push_back(pixelsOf(screen.readPainted()));
            seen.capturing.push_back(screen.capturing());
            seen.painted.push_back(screen.paintedPixels());
            // Read before it is presented, as a frame on OpenGL is presented: the window's
            // buffers follow its size only from a present on.
            if (onOpenGl) SDL_RenderPresent(platform->renderer());
        }
        seen.keptShown = platform->sdlScreen().keptBeginning().shown();
        return seen;
    }

    // Every frame as painted whole, but for `tolerance` levels in a channel.
    void expectKeptFramesPaintedWhole(const Seen& whole, const Seen& kept, int tolerance = 0) {
        ASSERT_EQ(whole.frames.size(), std::size_t(kFrames));
        ASSERT_EQ(kept.frames.size(), whole.frames.size());
        for (std::size_t k = 0; k < whole.frames.size(); ++k)
            EXPECT_EQ(differing(kept.frames[k], whole.frames[k], tolerance), 0) << "frame " << k;
        // Frames go straight into a window smaller than the surface, and there many of them
        // begin with the picture (else this shows nothing); into the surface, none does.
        if (GetParam().window.h < 1280)
            EXPECT_GE(kept.keptShown, kFrames / 4);
        else
            EXPECT_EQ(kept.keptShown, 0);
        EXPECT_EQ(kept.capturing, whole.capturing);
    }
};

TEST_P(ChangedFrames, EveryFrameIsTheFramePaintedWhole) {
    const Seen whole = play(Way::Whole);
    const Seen changed = play(Way::InPart);
    ASSERT_EQ(whole.frames.size(), std::size_t(kFrames));
    ASSERT_EQ(changed.frames.size(), whole.frames.size());
    for (std::size_t k = 0; k < whole.frames.size(); ++k) {
        ASSERT_FALSE(whole.frames[k].empty());
        EXPECT_EQ(differing(changed.frames[k], whole.frames[k]), 0) << "frame " << k;
    }
    // Most frames were painted only in part (else this shows nothing), or all whole.
    const long long area = (long long)whole.frames[0].size();
    int inPart = 0;
    for (long long pixels : changed.painted) inPart += pixels < area / 2;
    if (GetParam().inPart)
        EXPECT_GT(inPart, kFrames / 2);
    else
        EXPECT_EQ(inPart, 0);
    // A capture's steps do not hang on how frames are painted, and end within the run.
    EXPECT_EQ(changed.capturing, whole.capturing);
    EXPECT_FALSE(whole.capturing.back());
}

TEST_P(ChangedFrames, EveryFrameBegunByItsKeptPictureIsAsPaintedWhole) {
    const Seen whole = play(Way::Whole);
    const Seen kept = play(Way::KeptBeginning);
    expectKeptFramesPaintedWhole(whole, kept);
}

// The same on the renderers the kept picture is for (OpenGL here, llvmpipe), with their
// scaled copies, batches and viewports: in a window on an X server of the tests' own, which
// tests/support/under_x.sh starts and names in PETALS_TEST_X_DISPLAY. ctest runs these
// there, on their own; elsewhere they are skipped.
TEST_P(ChangedFrames, OnOpenGlEveryFrameBegunByItsKeptPictureIsAsPaintedWhole) {
    const char* display = std::getenv("PETALS_TEST_X_DISPLAY");
    if (!display) GTEST_SKIP() << "no X server of the tests' own";
    setenv("DISPLAY", display, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    const Seen whole = play(Way::Whole, true);
    const Seen kept = play(Way::KeptBeginning, true);
    // A turned image sampled smoothly into a texture (which a GPU fills upside down) can
    // come out a level brighter or darker at a pixel or two of its edge than in the
    // window: llvmpipe does so for the still petal. A picture out of place or out of date
    // differs by far more.
    expectKeptFramesPaintedWhole(whole, kept, 1);
}

using TargetsLost = sdl_test::HeadlessFixture;

TEST_F(TargetsLost, TheKeptPictureAndThePosedImagesAreMadeAgain) {
    // What the renderer's target textures held is gone (a Direct3D device lost): nothing
    // painted into them before may be shown again.
    engine::SdlScreen& screen = platform->sdlScreen();
    screen.paintChanges(false);
    screen.keepStillBeginnings(true);
    Played run(*platform);
    int k = 0;
    for (; k < 16; ++k) drawFrame(run, k, kRoom);
    const long long shown = screen.keptBeginning().shown();
    ASSERT_GT(shown, 0);
    ASSERT_GT(screen.painter().poseCache()->size(), 0u);
    SDL_Event lost{};
    lost.type = SDL_RENDER_TARGETS_RESET;
    ASSERT_EQ(SDL_PushEvent(&lost), 1);
    engine::FrameEvents events;
    platform->pollEvents(events);
    EXPECT_EQ(screen.painter().poseCache()->size(), 0u);
    // Steady again for as long as a picture takes, the frames are begun by a new one.
    for (int frames = 0; frames < 8; ++frames, ++k) drawFrame(run, k, kRoom);
    EXPECT_EQ(screen.keptBeginning().shown(), shown);
    for (int frames = 0; frames < 4; ++frames, ++k) drawFrame(run, k, kRoom);
    EXPECT_GT(screen.keptBeginning().shown(), shown);
}

INSTANTIATE_TEST_SUITE_P(Stories, ChangedFrames, ::testing::ValuesIn(kStories),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
