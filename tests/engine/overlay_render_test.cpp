// The question and a note really reach the render surface (headless SDL, the game's
// font): read back pixel by pixel on a tall and on a landscape view.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/sdl_canvas.h"
#include "engine/platform/overlay/overlay.h"
#include "engine/platform/overlay/question_panel.h"
#include "sdl_test_support.h"

namespace {

using engine::Camera;
using engine::Colour;
using sdl_test::Rgba;

// As (200, 230, 201) it is far from each colour the style below sets, so counting pixels of one
// never picks up the other.
const Colour kRoom = Colour::hex(0xC8E6C9);  // a pastel room under it all

struct ViewCase {
    const char* name;
    Camera view;
};

const ViewCase kViews[] = {
    {"tall_phone", {0, -249, 800, 1778}},
    {"landscape", {-737.5, 0, 2275, 1280}},
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

// HeadlessFixture is already a test fixture, so the parameter comes in through WithParamInterface
// rather than a second test base.
class OverlayRender : public sdl_test::HeadlessFixture,
                      public ::testing::WithParamInterface<ViewCase> {
protected:
    // The base runs first because the last line here needs the platform. The colours are set
    // explicitly so the pixel checks don't hang on the style's defaults, and noticeAlpha is 1 so
    // that a fresh strip shows exactly its fill.
    void SetUp() override {
        HeadlessFixture::SetUp();
        style.font = "font1";
        style.panel = Colour::white();
        style.text = Colour::hex(0x202020);
        style.yesFace = Colour::hex(0x20C020);
        style.noFace = Colour::hex(0xF0F0F0);
        style.noticeFill = Colour::hex(0x303030);
        style.noticeAlpha = 1;
        style.noticeText = Colour::white();
        const Camera v = GetParam().view;
        // One surface pixel per room unit: the helpers below then only have to subtract the view's
        // corner.
        platform->sdlScreen().resizeSurface(int(v.w), int(v.h));
    }

    void drawFrame(engine::Overlay& overlay) {
        const Camera v = GetParam().view;
        platform->beginFrame(v, kRoom);
        overlay.draw(platform->canvas(), v);
        platform->endFrame();
    }

    // The surface pixel under room point (x, y).
    Rgba at(double x, double y) {
        const Camera v = GetParam().view;
        // The cast drops the fraction: in the landscape view x 400 is 400 + 737.5 = 1137.5, column
        // 1137.
        return surfacePixel(int(x - v.x), int(y - v.y));
    }

    // How many pixels of the room rectangle are within `tolerance` of `c`.
    int count(const engine::Rect& r, Colour c, int tolerance) {
        const Camera v = GetParam().view;
        // The surface read back belongs to this function, which frees it after counting.
        SDL_Surface* s = platform->sdlScreen().readSurface(
            int(r.left - v.x), int(r.top - v.y), int(r.right - r.left), int(r.bottom - r.top));
        int n = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Rgba p = sdl_test::pixelOf(s, x, y);
                // Each channel must be within the tolerance on its own; differences are not added
                // up.
                if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                    std::abs(p.b - c.b) <= tolerance)
                    ++n;
            }
        SDL_FreeSurface(s);
        return n;
    }

    // Tests hand this same style to the overlay and to layOut, so the computed places match what
    // was drawn.
    engine::OverlayStyle style;
};

// Three steps of slack per channel absorb blending rounding, such as half of 201; alpha is not
// compared.
void expectColour(Rgba got, Colour want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 3) << what;
    EXPECT_NEAR(got.g, want.g, 3) << what;
    EXPECT_NEAR(got.b, want.b, 3) << what;
}

TEST_P(OverlayRender, QuestionPanelReachesTheSurface) {
    engine::Overlay overlay(platform->dialogs(), platform->notices(), platform->canvas(), style);
    const std::string question = "If you like this app please rate us with 5 stars. Thanks!";
    platform->dialogs().ask(question);
    drawFrame(overlay);
    const Camera v = GetParam().view;
    // Same text, view and style as the drawn frame, so this gives the places to sample.
    const auto p = engine::QuestionPanel::layOut(platform->canvas(), question, v, style);

    // The room shows through the dim at half strength, in every corner of the view.
    const Colour half = Colour::hex(0x647364);  // kRoom at half strength
    expectColour(at(v.x + 2, v.y + 2), half, "top left");
    expectColour(at(v.x + v.w - 3, v.y + v.h - 3), half, "bottom right");
    expectColour(at(p.panel.left + 30, p.panel.top + 12), Colour::white(), "panel");
    // Sampled 20 in from the left edge, to read the button's face and not its label.
    expectColour(at(p.yes.left + 20, (p.yes.top + p.yes.bottom) / 2), style.yesFace, "yes");
    expectColour(at(p.no.left + 20, (p.no.top + p.no.bottom) / 2), style.noFace, "no");

    // The question is drawn in the panel, wrapped to lines that fit it.
    ASSERT_GE(p.lines.size(), 2u);
    // measureText goes by the canvas's current font, so the style's font has to be set before the
    // lines are measured.
    platform->canvas().setFont("font1");
    for (const std::string& line : p.lines)
        EXPECT_LE(platform->canvas().measureText(line).w, p.panel.right - p.panel.left - 60)
            << line;
    const engine::Rect text{p.panel.left, p.textTop, p.panel.right,
                            p.textTop + double(p.lines.size()) * p.lineHeight};
    // Tolerance 40 around 0x20 takes channels from 0 to 72, which lets in softened glyph edges but
    // neither the white panel nor the dimmed room.
    EXPECT_GT(count(text, style.text, 40), 500) << "dark text pixels";
    // The yes face has green 192, well over 80, so only label pixels count.
    EXPECT_GT(count(p.yes, Colour::black(), 80), 50) << "the yes label";
}

TEST_P(OverlayRender, PressedButtonLooksPressed) {
    engine::Overlay overlay(platform->dialogs(), platform->notices(), platform->canvas(), style);
    platform->dialogs().ask("Go on?");
    const Camera v = GetParam().view;
    const auto p = engine::QuestionPanel::layOut(platform->canvas(), "Go on?", v, style);
    // The first row of the button's column at x that shows its face.
    const double x = p.yes.left + 20;
    // Gives the offset from the button's top, or -1 if no row matches. Green alone is enough: the
    // face has 192 and the white panel 255.
    const auto faceTop = [&] {
        for (double y = p.yes.top; y < p.yes.bottom; ++y)
            if (std::abs(at(x, y).g - style.yesFace.g) <= 3) return y - p.yes.top;
        return -1.0;
    };
    drawFrame(overlay);
    const double up = faceTop();
    engine::FrameInput press;
    press.x = x, press.y = (p.yes.top + p.yes.bottom) / 2;
    press.pressed = press.down = true;
    // Only the overlay's own record of the held button matters here, so the filtered input is
    // dropped.
    overlay.filter(press, v);
    drawFrame(overlay);
    const double down = faceTop();
    // Rules out the -1 of a face never found, which would let the next check pass for nothing.
    EXPECT_GE(up, 0);
    EXPECT_GT(down, up) << "the face sinks onto its edge";
    // Down stays true, so the next frame is a continued hold and not a new press; as nothing is
    // released, the question stays open.
    press.pressed = false;
    press.x = p.no.left + 5;  // held, but off the button: it stands up again
    press.y = (p.no.top + p.no.bottom) / 2;
    overlay.filter(press, v);
    drawFrame(overlay);
    EXPECT_EQ(faceTop(), up);
}

TEST_P(OverlayRender, NoticeReachesTheSurfaceNearTheBottomAndFades) {
    engine::Overlay overlay(platform->dialogs(), platform->notices(), platform->canvas(), style);
    platform->notify("Screenshot saved");
    drawFrame(overlay);
    const Camera v = GetParam().view;
    // The view split at three quarters of its height: the note may colour only the lower part.
    const engine::Rect bottom{v.x, v.y + v.h * 0.75, v.x + v.w, v.y + v.h};
    const engine::Rect top{v.x, v.y, v.x + v.w, v.y + v.h * 0.75};
    EXPECT_GT(count(bottom, style.noticeFill, 3), 5000) << "the strip";
    EXPECT_GT(count(bottom, Colour::white(), 30), 300) << "its text";
    EXPECT_EQ(count(top, style.noticeFill, 3), 0);

    // Leaves five frames, inside the fade, where the fill is blended with the room and no longer
    // within 3 of its own colour.
    for (int i = 0; i < engine::Notices::kFrames - 5; ++i) overlay.advance();
    drawFrame(overlay);
    EXPECT_EQ(count(bottom, style.noticeFill, 3), 0) << "fading: no longer at full strength";
    // The lower part has a third of the upper one's area, so a tenth of the upper count means
    // roughly 30 percent of the lower part must be bare room.
    EXPECT_GT(count(bottom, kRoom, 3), count(top, kRoom, 3) / 10);
    // These five complete kFrames, after which nothing of the note may be drawn.
    for (int i = 0; i < 5; ++i) overlay.advance();
    drawFrame(overlay);
    // Cut to whole numbers the same way as in count, so w * h is exactly the number of pixels it
    // reads, and zero tolerance then demands that every one is untouched room.
    const int w = int(bottom.right - bottom.left), h = int(bottom.bottom - bottom.top);
    EXPECT_EQ(count(bottom, kRoom, 0), w * h) << "gone after its frames";
}

INSTANTIATE_TEST_SUITE_P(Views, OverlayRender, ::testing::ValuesIn(kViews),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
