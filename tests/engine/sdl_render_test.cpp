// Real drawing, headless: sprites with blend and alpha, rotation as the hit test sees
// it, rectangles, the view transform and text, read back from the render surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/utf8.h"
#include "engine/gfx/fit_text.h"
#include "engine/gfx/font_bank.h"
#include "engine/gfx/sdl_canvas.h"
#include "engine/gfx/text_cache.h"
#include "sdl_test_support.h"
#include "tests/support/test_world.h"

namespace {

using engine::Camera;
using engine::Colour;
using sdl_test::Rgba;

// Checks drawing by reading pixels back: a test paints one frame through the fixture's frame
// helper, which brackets its draw calls with the begin and end of the frame, then samples the
// surface with surfacePixel, litColumns or readSurface. Most frames use this view, which maps one
// room unit to one surface pixel, so a room coordinate in a draw call is also the pixel to sample.
// The surface keeps its content after the frame ends, and that is what makes sampling afterwards
// possible. Canvas settings such as font and alignment outlast a frame, so their order matters
// within a test.
const Camera kRoom{0, 0, 800, 1280};

// Shared base of the plain and the parameterised tests. It adds to the headless fixture only what
// these need: painting a frame, finding text on the surface and making a white square.
class Render : public sdl_test::HeadlessFixture {
protected:
    // Draws one frame through `view` on `clear`.
    template <class F>
    void frame(Camera view, Colour clear, F&& draw) {
        // The view and clear colour must be in place before the callback draws, and the frame is
        // closed before the caller samples it.
        platform->beginFrame(view, clear);
        draw(platform->canvas());
        platform->endFrame();
    }

    // Columns [first, last] of the surface strip at rows [top, top + h) that hold any
    // pixel brighter than the background; {-1, -1} when none.
    std::pair<int, int> litColumns(int top, int h) {
        SDL_Surface* s = platform->sdlScreen().readSurface(0, top, 800, h);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            for (int y = 0; y < s->h; ++y)
                if (sdl_test::pixelOf(s, x, y).r > 100) {
                    // One lit pixel settles the column, so first stays at the earliest such column
                    // while last moves on to the latest.
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        // The surface read back belongs to the caller and has to be freed, here and wherever else
        // a test reads one.
        SDL_FreeSurface(s);
        return {first, last};
    }

    // Every pixel is solid and the origin is the middle, so a square of 16 drawn at (100, 100)
    // covers 92 to 108 on both axes.
    std::unique_ptr<engine::Sprite> square(int size) {
        return sdl_test::makeSprite(
            "s_square", size, size, size / 2.0, size / 2.0, [](int, int) { return true; },
            platform->renderer());
    }
};

// The tolerance holds for each channel on its own. Alpha is not compared.
void expectNear(Rgba got, Rgba want, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// Each expected colour is blend * alpha + clear * (1 - alpha), as the sprite itself is white. For
// white at 0.25 on navy, red is 255 * 0.25 = 64 and blue is 255 * 0.25 + 128 * 0.75 = 160. An
// alpha of 3 is expected to act as 1.
struct BlendCase {
    const char* name;
    Colour blend;
    double alpha;
    Colour clear;
    Rgba want;
};

const BlendCase kBlends[] = {
    {"white_opaque", Colour::white(), 1, Colour::black(), {255, 255, 255}},
    {"orange_opaque", Colour::hex(0xFF8000), 1, Colour::black(), {255, 128, 0}},
    {"orange_half", Colour::hex(0xFF8000), 0.5, Colour::black(), {128, 64, 0}},
    {"white_quarter_on_navy", Colour::white(), 0.25, Colour::hex(0x000080), {64, 64, 160}},
    {"black_on_white", Colour::black(), 1, Colour::white(), {0, 0, 0}},
    {"invisible", Colour::white(), 0, Colour::hex(0x336699), {0x33, 0x66, 0x99}},
    {"alpha_above_one", Colour::hex(0x00FF00), 3, Colour::black(), {0, 255, 0}},
};

class Blend : public Render, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(Blend, SpriteColoursAreMultipliedAndMixed) {
    const BlendCase& c = GetParam();
    auto sprite = square(16);
    frame(kRoom, c.clear, [&](engine::Canvas& canvas) {
        canvas.drawSprite(*sprite, 0, 100, 100, 1, 1, 0, c.blend, c.alpha);
    });
    // Mixing rounds, so two steps of difference are allowed; the untouched background beside the
    // square must match exactly.
    expectNear(surfacePixel(100, 100), c.want, 2, "centre");
    expectNear(surfacePixel(120, 100), {c.clear.r, c.clear.g, c.clear.b}, 0, "outside");
    // The next sprite drawn with the same texture is not tinted by this one.
    frame(kRoom, Colour::black(), [&](engine::Canvas& canvas) {
        canvas.drawSprite(*sprite, 0, 100, 100, 1, 1, 0, Colour::white(), 1);
    });
    // After black_on_white a tint left on the texture would turn this pixel black, and after
    // invisible a leftover alpha of 0 would leave it black.
    expectNear(surfacePixel(100, 100), {255, 255, 255}, 0, "reset");
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Blend, ::testing::ValuesIn(kBlends),
                         [](const auto& p) { return std::string(p.param.name); });

// Opaque images are copied rather than blended when nothing needs blending; turned,
// half transparent or with a hole they must still mix with what lies beneath.
TEST_F(Render, OpaqueImagesStayBlendedWhereverBlendingShows) {
    auto solid = square(16);
    // The single clear pixel is also the origin, so drawing at (500, 100) puts the hole exactly on
    // surface pixel (500, 100).
    auto holed = sdl_test::makeSprite(
        "s_holed", 16, 16, 8, 8, [](int x, int y) { return x != 8 || y != 8; },
        platform->renderer());
    EXPECT_TRUE(solid->frame(0).opaque);
    EXPECT_FALSE(holed->frame(0).opaque);
    const Colour navy = Colour::hex(0x000080);
    frame(kRoom, navy, [&](engine::Canvas& canvas) {
        canvas.drawSprite(*solid, 0, 100, 100, 1, 1, 45, Colour::white(), 1);
        canvas.drawSprite(*solid, 0, 300, 100, 1, 1, 0, Colour::white(), 1);
        canvas.drawSprite(*holed, 0, 500, 100, 1, 1, 0, Colour::white(), 1);
    });
    expectNear(surfacePixel(100, 100), {255, 255, 255}, 2, "turned, centre");
    // Turned by 45 degrees, the square is a diamond reaching where |dx| + |dy| is about 11.3. This
    // pixel's centre is 7.5 off on both axes, 15 in sum, so it lies within the diamond's bounding
    // box but outside the diamond, and a plain copy of the box would overwrite the navy.
    expectNear(surfacePixel(107, 107), {0, 0, 0x80}, 2, "turned, a corner of its box");
    expectNear(surfacePixel(300, 100), {255, 255, 255}, 0, "upright copy");
    expectNear(surfacePixel(500, 100), {0, 0, 0x80}, 2, "the hole");
}

// An instance with no behaviour of its own, so both drawSelf and containsPoint depend just on the
// sprite and pose the test sets.
struct Probe : engine::Instance {
    ENGINE_KIND(probe)
};

// A negative scale mirrors the image about its origin; the angle is in degrees.
struct DrawPose {
    const char* name;
    double xscale, yscale, angle;
};

const DrawPose kPoses[] = {
    {"plain", 1, 1, 0},
    {"turned_90", 1, 1, 90},
    {"turned_45", 1, 1, 45},
    {"turned_-30", 2, 1, -30},
    {"mirrored", -1, 1, 0},
    {"flipped", 2, -2, 0},
    {"mirrored_turned_135", -3, 2, 135},
};

class DrawnShape : public Render, public ::testing::WithParamInterface<DrawPose> {};

// What is drawn and what the hit test calls solid are the same place, so a pointer
// lands on what the player sees.
TEST_P(DrawnShape, MatchesTheHitTest) {
    // The solid quarter is off centre in both directions, so a wrong sign in a mirror or a turn
    // moves it to a place where the two answers differ.
    const DrawPose& pose = GetParam();
    // 40 x 20 image with its origin at (0, 10); solid in the top-right quarter.
    auto sprite = sdl_test::makeSprite(
        "s_quarter", 40, 20, 0, 10, [](int x, int y) { return x >= 20 && y < 10; },
        platform->renderer());
    testing_support::TestWorld t;
    Probe* p = t.world.create<Probe>(400, 600);
    p->sprite = sprite.get();
    p->image_xscale = pose.xscale;
    p->image_yscale = pose.yscale;
    p->image_angle = pose.angle;
    frame(kRoom, Colour::black(), [&](engine::Canvas& canvas) { p->drawSelf(canvas); });

    // The window is centred on the instance at (400, 600). The largest pose stretches the image to
    // 120 by 40, whose farthest corner is about 122 from the origin, within the 150 available on
    // each side.
    SDL_Surface* s = platform->sdlScreen().readSurface(250, 450, 300, 300);
    ASSERT_NE(s, nullptr);
    int checked = 0, solid = 0;
    for (int py = 0; py < 300; py += 2)
        for (int px = 0; px < 300; px += 2) {
            // The hit test is asked about the centre of the pixel that is read, as room units and
            // surface pixels coincide in this view.
            const double x = 250 + px + 0.5, y = 450 + py + 0.5;
            // Away from the outline, where smoothing blurs the answer over about one
            // scaled image pixel.
            const double m = 1 + std::max(std::abs(pose.xscale), std::abs(pose.yscale));
            bool near = false;
            // A sample is left out when a step of m in any of the four directions changes the
            // answer. With a scale of -3 by 2, m is 4.
            for (const auto& [dx, dy] : {std::pair{-m, 0.0}, {m, 0.0}, {0.0, -m}, {0.0, m}})
                near |= p->containsPoint(x + dx, y + dy) != p->containsPoint(x, y);
            if (near) continue;
            const bool inside = p->containsPoint(x, y);
            const int lit = sdl_test::pixelOf(s, px, py).r;
            ++checked;
            solid += inside;
            if (inside)
                EXPECT_GT(lit, 200) << "drawn missing at " << x << "," << y;
            else
                EXPECT_LT(lit, 55) << "drawn outside the mask at " << x << "," << y;
        }
    SDL_FreeSurface(s);
    // Guards against a loop that skips nearly everything. The plain pose has the fewest solid
    // samples: its solid area is 20 by 10, and a margin of 2 leaves about 8 by 3 of them. The
    // second bound is out of 150 * 150 = 22500 samples.
    EXPECT_GT(solid, 20);
    EXPECT_GT(checked, 10000);
}

INSTANTIATE_TEST_SUITE_P(Poses, DrawnShape, ::testing::ValuesIn(kPoses), [](const auto& p) {
    std::string name = p.param.name;
    // A minus sign is not allowed in a test name, so turned_-30 becomes turned_m30.
    std::replace(name.begin(), name.end(), '-', 'm');
    return name;
});

TEST_F(Render, RectanglesAreBlendedAndCornersMayComeInAnyOrder) {
    frame(kRoom, Colour::black(), [](engine::Canvas& canvas) {
        canvas.fillRect(10, 10, 30, 30, Colour::white(), 0.5);
        // Given from the lower right to the upper left, this still has to cover 60 to 80 on both
        // axes.
        canvas.fillRect(80, 80, 60, 60, Colour::hex(0xFF0000), 1);
    });
    expectNear(surfacePixel(20, 20), {128, 128, 128}, 2, "half white");
    expectNear(surfacePixel(70, 70), {255, 0, 0}, 0, "reversed corners");
    expectNear(surfacePixel(40, 20), {0, 0, 0}, 0, "outside");
}

TEST_F(Render, TheViewPlacesRoomUnitsOnTheSurface) {
    // A view shifted left and up: room (0, 100) is surface (100, 50).
    frame(Camera{-100, 50, 800, 1280}, Colour::black(),
          [](engine::Canvas& canvas) { canvas.fillRect(0, 100, 10, 110, Colour::white(), 1); });
    expectNear(surfacePixel(105, 55), {255, 255, 255}, 0, "shifted");
    expectNear(surfacePixel(95, 55), {0, 0, 0}, 0, "left of it");
    // Half the room on the whole surface: everything twice as large.
    auto sprite = square(10);
    // The scale is 800 / 400 = 2, so the square covering 95 to 105 in the room covers 190 to 210
    // on the surface. The samples at 191 and 209 lie just inside its corners, and 186 just outside
    // its left edge.
    frame(Camera{0, 0, 400, 640}, Colour::black(), [&](engine::Canvas& canvas) {
        canvas.drawSprite(*sprite, 0, 100, 100, 1, 1, 0, Colour::white(), 1);
    });
    expectNear(surfacePixel(191, 191), {255, 255, 255}, 0, "zoomed corner");
    expectNear(surfacePixel(209, 209), {255, 255, 255}, 0, "zoomed far corner");
    expectNear(surfacePixel(186, 200), {0, 0, 0}, 0, "beyond the zoomed sprite");
}

TEST_F(Render, TheSurfaceKeepsTheLastFrameUntilTheNextBegins) {
    frame(kRoom, Colour::black(),
          [](engine::Canvas& canvas) { canvas.fillRect(0, 0, 50, 50, Colour::hex(0x00FF00), 1); });
    expectNear(surfacePixel(25, 25), {0, 255, 0}, 0, "after present");
    platform->beginFrame(kRoom, Colour::hex(0x000040));
    // Read while the frame is still open: beginning it is enough to replace the old picture,
    // before anything is drawn.
    expectNear(surfacePixel(25, 25), {0, 0, 0x40}, 0, "cleared by the next frame");
    platform->endFrame();
}

TEST_F(Render, TextIsDrawnInItsColourAndAligned) {
    auto& canvas = platform->canvas();
    canvas.setFont("font1");
    const double h = canvas.measureText("Loves you").h;
    ASSERT_GT(h, 20);
    struct AlignCase {
        engine::HAlign align;
        double lo, hi;  // where the lit columns' middle must lie
    };
    const double w = canvas.measureText("Loves you").w;
    // The anchor is x 400 for all three. Left alignment puts the middle of the text half its width
    // to the right of it, right alignment half its width to the left.
    for (const AlignCase& c :
         {AlignCase{engine::HAlign::Center, 397, 403},
          AlignCase{engine::HAlign::Left, 400 + w / 2 - 4, 400 + w / 2 + 4},
          AlignCase{engine::HAlign::Right, 400 - w / 2 - 4, 400 - w / 2 + 4}}) {
        frame(kRoom, Colour::black(), [&](engine::Canvas& cv) {
            cv.setHAlign(c.align);
            cv.setColour(Colour::hex(0xFF0000));
            cv.drawText(400, 300, "Loves you");
        });
        const auto [first, last] = litColumns(300, int(h));
        ASSERT_GE(first, 0) << "nothing drawn";
        EXPECT_GE((first + last) / 2.0, c.lo);
        EXPECT_LE((first + last) / 2.0, c.hi);
        // The lit pixels may be narrower than the measured width, which can include blank space
        // beside the letters, but never wider.
        EXPECT_GT(last - first, w * 0.8);
        EXPECT_LE(last - first, w);
        // Nothing above the first line's top.
        EXPECT_EQ(litColumns(250, 50).first, -1);
    }
    // The colour is the canvas colour: red text has no green or blue.
    SDL_Surface* s = platform->sdlScreen().readSurface(0, 300, 800, int(h));
    int red = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Rgba p = sdl_test::pixelOf(s, x, y);
            red += p.r > 200;
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.b, 0);
        }
    SDL_FreeSurface(s);
    EXPECT_GT(red, 100);
}

TEST_F(Render, LinesStackDownwardsEachAlignedOnX) {
    auto& canvas = platform->canvas();
    canvas.setFont("font1");
    canvas.setHAlign(engine::HAlign::Center);
    const double line = canvas.measureText("W").h;
    frame(kRoom, Colour::black(), [&](engine::Canvas& cv) { cv.drawText(400, 100, "W\nWWWW"); });
    const auto top = litColumns(100, int(line));
    // The second line is expected to start exactly one measured line height below the first.
    const auto bottom = litColumns(100 + int(line), int(line));
    ASSERT_GE(top.first, 0);
    ASSERT_GE(bottom.first, 0);
    EXPECT_NEAR((top.first + top.second) / 2.0, 400, 3);
    EXPECT_NEAR((bottom.first + bottom.second) / 2.0, 400, 3);
    // Four letters span three advances plus one letter, hence more than three times the single
    // one.
    EXPECT_GT(bottom.second - bottom.first, 3 * (top.second - top.first));
}

TEST_F(Render, MeasuredTextGrowsWithTheTextAndItsLines) {
    auto& canvas = platform->canvas();
    canvas.setFont("font1");
    const engine::TextSize a = canvas.measureText("a"), ab = canvas.measureText("ab"),
                           abc = canvas.measureText("abc");
    EXPECT_GT(a.w, 0);
    EXPECT_LT(a.w, ab.w);
    EXPECT_LT(ab.w, abc.w);
    EXPECT_EQ(a.h, abc.h);
    const engine::TextSize two = canvas.measureText("ab\nabcdef");
    // The width is that of the widest line and the height grows by one line height for each line,
    // whatever the letters are.
    EXPECT_EQ(two.w, canvas.measureText("abcdef").w);
    EXPECT_EQ(two.h, 2 * a.h);
    EXPECT_EQ(canvas.measureText("").w, 0);
    // A room 800 units wide fits a name of fifteen capitals.
    EXPECT_LT(canvas.measureText("ABCDEFGHIJKLMNO").w, 800);
    EXPECT_GT(canvas.measureText("ABCDEFGHIJ").w, 200);
}

TEST_F(Render, TextDrawnEveryFrameIsRenderedOnce) {
    auto& canvas = platform->canvas();
    canvas.setFont("font1");
    engine::TextCache& cache = canvas.textCache();
    // Counted from here, so that lines cached earlier do not matter.
    const long long misses = cache.misses();
    for (int i = 0; i < 5; ++i)
        frame(kRoom, Colour::black(), [&](engine::Canvas& cv) {
            // The colour changes from frame to frame, yet one miss is expected in all: a cached
            // line has to serve every colour.
            cv.setColour(i % 2 ? Colour::white() : Colour::hex(0x00FF00));
            cv.drawText(10, 10, "Loves you NOT");
        });
    EXPECT_EQ(cache.misses(), misses + 1);
    EXPECT_GE(cache.hits(), 4);
}

TEST_F(Render, TextCacheDropsTheLeastRecentlyUsedLine) {
    engine::TextCache cache(platform->renderer(), 3);
    TTF_Font* font = platform->fonts().find("font1");
    ASSERT_NE(font, nullptr);
    // With room for three lines, a, b and c miss and fill the cache, the second a is a hit that
    // makes it the newest, and d misses and pushes out b. That gives four misses and leaves c, a
    // and d.
    for (const char* line : {"a", "b", "c", "a", "d"})
        ASSERT_NE(cache.get(font, "font1", line, log), nullptr);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.misses(), 4);
    cache.get(font, "font1", "a", log);  // kept: used after b
    EXPECT_EQ(cache.misses(), 4);
    cache.get(font, "font1", "b", log);  // dropped first
    EXPECT_EQ(cache.misses(), 5);
    EXPECT_EQ(cache.get(font, "font1", "", log), nullptr);
}

// A line the renderer cannot hold as one texture (here: wider than 500 pixels) draws
// nothing; it is logged the first time, not in every frame that asks for it, and tried
// again only once the font changes.
TEST_F(Render, ALineTooWideForATextureIsLoggedOnce) {
    engine::TextCache cache(platform->renderer(), 8, 500);
    TTF_Font* font = platform->fonts().find("font1");
    ASSERT_NE(font, nullptr);
    const std::string wide = "For you " + std::string(60, 'A');
    // Drops whatever was logged before, so that the count below covers this test's own requests.
    log.take();
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(cache.get(font, "font1", wide, log), nullptr);
    EXPECT_NE(cache.get(font, "font1", "Loves you", log), nullptr);
    std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"For you AAAA"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("(68 characters)"), std::string::npos) << lines[0];
    // One miss for the wide line, whose failure is remembered over the five requests, and one for
    // the line that fits.
    EXPECT_EQ(cache.misses(), 2);
    // Clearing also forgets failures, so the wide line is tried and logged once more.
    cache.clear();
    EXPECT_EQ(cache.get(font, "font1", wide, log), nullptr);
    EXPECT_EQ(log.take().size(), 1u);
}

// Names of any length, in the game's own font, stay between margins 20 units from the
// edges of an 800-unit view: shrunk to half size, then cut with the font's own "…".
TEST_F(Render, LongNamesStayInsideTheWidthInTheGamesFont) {
    auto& canvas = platform->canvas();
    canvas.setFont("font1");
    ASSERT_TRUE(canvas.hasGlyph(U'\u2026'));
    EXPECT_FALSE(canvas.hasGlyph(U'\U0001F600'));
    // The two-byte letter shows whether a cut can fall inside a character, which would leave
    // invalid UTF-8.
    for (const std::string letter : {"W", "I", "\xC3\x89"}) {  // É: two bytes
        for (const int letters : {40, 300, 500}) {
            std::string name;
            for (int i = 0; i < letters; ++i) name += letter;
            SCOPED_TRACE(std::to_string(letters) + " x " + letter);
            // 760 is the view's 800 less a margin of 20 on both sides, and 0.5 is the smallest
            // scale allowed before the text is cut.
            const engine::FittedText fitted = engine::fitText(canvas, "For you " + name, 760, 0.5);
            EXPECT_GE(fitted.scale, 0.5);
            EXPECT_TRUE(engine::isUtf8(fitted.text));
            EXPECT_EQ(fitted.text.rfind("For you " + letter, 0), 0u);
            // From 300 letters on, even half size cannot hold the name, so it must be cut; at 40
            // either outcome is accepted.
            EXPECT_TRUE(fitted.cut || letters < 300);
            if (fitted.cut) {
                // The ellipsis takes three bytes in UTF-8, so it is compared with the last three
                // bytes.
                EXPECT_EQ(fitted.text.substr(fitted.text.size() - 3), "\u2026");
            }
            EXPECT_LE(canvas.measureText(fitted.text).w * fitted.scale, 760);
            frame(kRoom, Colour::black(), [&](engine::Canvas& cv) {
                cv.setHAlign(engine::HAlign::Center);
                cv.setTextScale(fitted.scale);
                cv.drawText(400, 300, fitted.text);
                // The canvas is shared by all rounds of the loop, so the scale and alignment are
                // put back for the next one.
                cv.setTextScale(1);
                cv.setHAlign(engine::HAlign::Left);
            });
            const auto [first, last] = litColumns(300, 40);
            ASSERT_GE(first, 0) << "nothing drawn";
            EXPECT_GE(first, 20);
            EXPECT_LE(last, 780);
            EXPECT_GT(last - first, 500) << "the line fills most of its width";
        }
    }
}

TEST_F(Render, MissingFontsAndTexturesAreLoggedOnceAndDrawNothing) {
    auto& canvas = platform->canvas();
    canvas.setFont("no_such_font");
    // Made without a renderer, so the sprite has no texture to draw.
    auto logic = sdl_test::makeSprite(
        "s_logic_only", 8, 8, 0, 0, [](int, int) { return true; }, nullptr);
    log.take();
    for (int i = 0; i < 3; ++i)
        frame(kRoom, Colour::black(), [&](engine::Canvas& cv) {
            cv.drawText(10, 10, "hello");
            cv.drawSprite(*logic, 0, 100, 100, 1, 1, 0, Colour::white(), 1);
        });
    EXPECT_EQ(canvas.measureText("hello").w, 0);
    // Taken after the measurement as well, so three draws and one measurement with the missing
    // font together may log just one line.
    const std::vector<std::string> lines = log.take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no_such_font") != l.npos; }),
              1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("s_logic_only") != l.npos; }),
              1);
    expectNear(surfacePixel(12, 20), {0, 0, 0}, 0, "no text");
    expectNear(surfacePixel(104, 104), {0, 0, 0}, 0, "no sprite");
}

TEST_F(Render, LoadFontReplacesAFontAndItsCachedLines) {
    auto& canvas = platform->canvas();
    canvas.setFont("font1");
    const double big = canvas.measureText("Petals").w;
    // Puts a line into the cache, without which the check for an empty cache below would prove
    // nothing.
    frame(kRoom, Colour::black(), [](engine::Canvas& cv) { cv.drawText(0, 0, "Petals"); });
    ASSERT_TRUE(
        platform->loadFont("font1", std::string(PETALS_ASSET_DIR) + "/fonts/font1.ttf", 20));
    EXPECT_LT(canvas.measureText("Petals").w, big / 2);
    EXPECT_EQ(canvas.textCache().size(), 0u);
    // A missing file and a size of 0 are both refused, and neither may disturb the font already
    // loaded under that name.
    EXPECT_FALSE(platform->loadFont("font1", "/nonexistent.ttf", 20));
    EXPECT_FALSE(
        platform->loadFont("font1", std::string(PETALS_ASSET_DIR) + "/fonts/font1.ttf", 0));
    EXPECT_LT(canvas.measureText("Petals").w, big / 2);  // the earlier font stays
}

}  // namespace
