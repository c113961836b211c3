// Where the drawn question goes on every screen shape, how its text wraps, and how a
// note counts down; measured with the recording canvas's fixed metrics (20 units a
// character, 40 a line) so every number is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/recording_canvas.h"
#include "engine/platform/null/null_platform.h"
#include "engine/platform/overlay/notices.h"
#include "engine/platform/overlay/overlay.h"
#include "engine/platform/overlay/question_panel.h"
#include "engine/platform/overlay/word_wrap.h"

namespace {

using engine::Camera;
using engine::Rect;

// One text to wrap and the lines it must become.
struct WrapCase {
    const char* name;
    const char* text;
    // In the canvas's units, so 200 holds ten one-byte characters.
    double width;
    // The exact lines in order, without the spaces they were broken at; empty text gives no line
    // at all.
    std::vector<std::string> lines;
};

// At 20 units a byte, "If you like" is 220 wide and breaks before "like" at width 200, while "like
// this" at 180 fits. The 13 characters of "Thanks!!!!!!!" at width 100 are cut into 5, 5 and 3;
// "!!! ok" would be 120, so "ok" gets its own line. A word too long for any line still starts on a
// fresh one, as "bcdefgh" does after "a".
const WrapCase kWraps[] = {
    {"fits_on_one_line", "rate us", 200, {"rate us"}},
    {"breaks_at_spaces", "If you like this app", 200, {"If you", "like this", "app"}},
    {"exact_fit_stays", "abcde fghij", 100, {"abcde", "fghij"}},
    {"spaces_collapse", "  a   b  ", 400, {"a b"}},
    {"newline_always_breaks", "one\ntwo three", 400, {"one", "two three"}},
    {"long_word_is_cut", "Thanks!!!!!!! ok", 100, {"Thank", "s!!!!", "!!!", "ok"}},
    {"long_word_after_short", "a bcdefgh", 100, {"a", "bcdef", "gh"}},
    {"every_character_when_nothing_fits", "abc", 5, {"a", "b", "c"}},
    // é is two bytes (40 units here): a cut never splits it.
    {"cuts_between_utf8_characters",
     "\xC3\xA9\xC3\xA9\xC3\xA9",
     100,
     {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
    {"empty", "", 100, {}},
};

// GoogleTest finds this by its argument type and prints the case's name in messages in place of
// raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, LinesFitAndKeepEveryWord) {
    const WrapCase& c = GetParam();
    engine::RecordingCanvas canvas;
    const std::vector<std::string> lines = engine::wrapText(canvas, c.text, c.width);
    EXPECT_EQ(lines, c.lines);
    // Only a line of one character may be wider: nothing narrower could be made.
    for (const std::string& line : lines)
        EXPECT_TRUE(canvas.measureText(line).w <= c.width || line.size() == 1) << line;
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Wrap, ::testing::ValuesIn(kWraps),
                         [](const auto& p) { return std::string(p.param.name); });

// Shared edges count as inside; y grows downwards, so top is the smaller number.
bool within(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// True when the two overlap nowhere; rectangles that only share an edge count as apart.
bool apart(const Rect& a, const Rect& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

struct ShapeCase {
    const char* name;
    Camera view;
    // Whether both buttons share one row. At 20 units a character "Rate now" and "Not now" need
    // 160 + 140 = 300, which a view 300 wide cannot hold next to each other once its margins are
    // taken off.
    bool sideBySide;
};

// The views the screen fitter gives each window shape (the room is 800 x 1280).
const ShapeCase kShapes[] = {
    {"tall_phone", {0, -249, 800, 1778}, true},
    {"default_window", {0, -71, 800, 1422}, true},
    {"tablet", {-80, 0, 960, 1280}, true},
    {"landscape", {-737.5, 0, 2275, 1280}, true},
    {"window_narrower_than_the_room", {0, -640, 800, 2560}, true},
    {"view_narrower_than_the_room", {200, 400, 300, 900}, false},
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Shape : public ::testing::TestWithParam<ShapeCase> {};

// Checks rules that hold for every view rather than fixed coordinates, so the layout may change
// its spacing as long as it stays centred, inside the margins and readable.
TEST_P(Shape, PanelFitsTheVisibleViewAndItsParts) {
    const ShapeCase& c = GetParam();
    engine::RecordingCanvas canvas;
    engine::OverlayStyle style;
    style.yesLabel = "Rate now";
    style.noLabel = "Not now";
    const std::string question = "If you like this app please rate us with 5 stars. Thanks!";
    const auto p = engine::QuestionPanel::layOut(canvas, question, c.view, style);
    const Rect view{c.view.x, c.view.y, c.view.x + c.view.w, c.view.y + c.view.h};
    const double width = p.panel.right - p.panel.left;
    EXPECT_LE(width, engine::QuestionPanel::kMaxWidth);
    // For the view 300 wide this allows at most 300 - 32 = 268.
    EXPECT_LE(width, c.view.w - 2 * 16) << "a margin on each side";
    EXPECT_TRUE(within(p.panel, view));
    // In the landscape view the middle is -737.5 + 2275 / 2 = 400, the middle of the room; one
    // unit of slack leaves space for rounding.
    EXPECT_NEAR((p.panel.left + p.panel.right) / 2, c.view.x + c.view.w / 2, 1) << "centred";
    EXPECT_NEAR((p.panel.top + p.panel.bottom) / 2, c.view.y + c.view.h / 2, 1) << "centred";
    EXPECT_TRUE(within(p.yes, p.panel));
    EXPECT_TRUE(within(p.no, p.panel));
    EXPECT_TRUE(apart(p.yes, p.no));
    // Equal tops mean one row, different tops mean the buttons are stacked.
    EXPECT_EQ(p.yes.top == p.no.top, c.sideBySide);
    // Every line fits the panel less its padding, and the words all made it.
    std::string joined;
    for (const std::string& line : p.lines) {
        EXPECT_LT(canvas.measureText(line).w, width - 2 * 20) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    // Joining with single spaces gives back the question only if no word was lost, reordered or
    // cut in two.
    EXPECT_EQ(joined, question);
    EXPECT_GE(p.yes.top, p.textTop + double(p.lines.size()) * p.lineHeight) << "below the text";
    EXPECT_EQ(p.hit((p.yes.left + p.yes.right) / 2, (p.yes.top + p.yes.bottom) / 2),
              engine::PanelButton::Yes);
    // A point on the panel but on neither button must not count as an answer.
    EXPECT_EQ(p.hit(p.panel.left + 1, p.panel.top + 1), engine::PanelButton::None);
}

// Too much text for the view: the panel starts at the top margin, so the question's
// beginning stays readable.
TEST(PanelLayout, TallerThanTheViewStartsAtTheTopMargin) {
    engine::RecordingCanvas canvas;
    const Camera view{0, 100, 800, 300};
    // One word of 200 characters is 4000 units wide. No line can exceed 800 - 32 = 768, so it
    // takes at least six lines, 240 units of text before the buttons are added to a view 300 high.
    const auto p = engine::QuestionPanel::layOut(canvas, std::string(200, 'x'), view, {});
    EXPECT_GT(p.panel.bottom - p.panel.top, view.h);
    // The view begins at y 100, so the panel begins at 116; centring a panel this tall would push
    // its first lines above the view.
    EXPECT_DOUBLE_EQ(p.panel.top, view.y + 16);
}

INSTANTIATE_TEST_SUITE_P(Cases, Shape, ::testing::ValuesIn(kShapes),
                         [](const auto& p) { return std::string(p.param.name); });

// What is drawn follows the layout: the dim covers the whole view, the texts are the
// wrapped lines and the labels, and the canvas's state is as the room left it.
TEST(PanelDrawing, DimsTheViewDrawsTheLinesAndLabelsAndRestoresTheCanvas) {
    engine::NullPlatform platform;
    engine::RecordingCanvas canvas;
    engine::OverlayStyle style;
    style.font = "font1";
    engine::Overlay overlay(platform.dialogs(), platform.notices(), canvas, style);
    platform.dialogs().ask("Would you like some tea today?");
    // A font and alpha unlike the overlay's own, set before drawing, so that the checks at the end
    // can tell restoring the state from merely resetting it.
    canvas.setFont("room_font");
    canvas.setAlpha(0.3);
    const Camera view{-737.5, 0, 2275, 1280};
    overlay.draw(canvas, view);
    const auto rects = canvas.ofKind(engine::DrawCall::Kind::Rect);
    ASSERT_FALSE(rects.empty());
    // The dim has to be the first rectangle, or it would cover the panel. It runs from -737.5 to
    // 1537.5, the whole view and not just the room.
    EXPECT_DOUBLE_EQ(rects[0].x, -737.5);
    EXPECT_DOUBLE_EQ(rects[0].x2, -737.5 + 2275);
    EXPECT_DOUBLE_EQ(rects[0].y2, 1280);
    // Half strength whatever the room left set: the canvas's 0.3 must not weaken it.
    EXPECT_DOUBLE_EQ(rects[0].alpha, 0.5);
    std::vector<std::string> texts;
    for (const auto& t : canvas.ofKind(engine::DrawCall::Kind::Text)) {
        texts.push_back(t.text);
        EXPECT_EQ(t.font, "font1");
    }
    const auto panel =
        engine::QuestionPanel::layOut(canvas, "Would you like some tea today?", view, style);
    std::vector<std::string> want = panel.lines;
    // The style sets only a font, so these are its default labels, drawn after the lines with yes
    // first.
    want.push_back("Yes");
    want.push_back("No");
    EXPECT_EQ(texts, want);
    // The layOut call above used this canvas too, so this also catches a layout that leaves its
    // font behind.
    EXPECT_EQ(canvas.font(), "room_font");
    EXPECT_DOUBLE_EQ(canvas.alpha(), 0.3);
}

TEST(NoticeTiming, ShowsForItsFramesFadesAtTheEndAndANewerOneReplacesIt) {
    engine::NullPlatform platform;
    engine::Notices& notices = platform.notices();
    platform.notify("Screenshot saved");
    EXPECT_EQ(platform.journal().notices, std::vector<std::string>{"Screenshot saved"});
    int shown = 0;
    double lastAlpha = 1;
    // The limit of 200 ends the loop if a note never goes away; the count below then passes only
    // if kFrames is no more than that.
    for (int frame = 0; frame < 200 && notices.showing(); ++frame) {
        ++shown;
        // Full strength holds until the last kFadeFrames frames.
        if (frame < engine::Notices::kFrames - engine::Notices::kFadeFrames) {
            EXPECT_DOUBLE_EQ(notices.alpha(), 1) << frame;
        }
        EXPECT_LE(notices.alpha(), lastAlpha);
        // A note that still counts as showing must be visible, so alpha reaches zero only when
        // showing() turns false.
        EXPECT_GT(notices.alpha(), 0);
        lastAlpha = notices.alpha();
        notices.advance();
    }
    EXPECT_EQ(shown, engine::Notices::kFrames);
    EXPECT_DOUBLE_EQ(notices.alpha(), 0);

    platform.notify("Sound off");
    // 100 frames for the old note and 100 for the new one make 200, enough to use up kFrames. The
    // note still shows at the end only if the second notify restarted the count.
    for (int i = 0; i < 100; ++i) notices.advance();
    platform.notify("Picture saved, link copied");
    EXPECT_EQ(notices.text(), "Picture saved, link copied");
    for (int i = 0; i < 100; ++i) notices.advance();
    EXPECT_TRUE(notices.showing()) << "the newer one counts from its own start";
}

// A note sits near the bottom of the view, inside it, and takes no input.
TEST(NoticeDrawing, SitsLowInTheViewAndLeavesInputAlone) {
    engine::NullPlatform platform;
    engine::RecordingCanvas canvas;
    engine::Overlay overlay(platform.dialogs(), platform.notices(), canvas, {});
    platform.notify("Picture saved, link copied");
    const Camera view{0, -249, 800, 1778};
    overlay.draw(canvas, view);
    const auto texts = canvas.ofKind(engine::DrawCall::Kind::Text);
    ASSERT_FALSE(texts.empty());
    for (const auto& t : texts) {
        // The lowest quarter begins at -249 + 1778 * 0.75 = 1084.5 and ends at 1529.
        EXPECT_GT(t.y, view.y + view.h * 0.75);
        EXPECT_LT(t.y, view.y + view.h);
    }
    for (const auto& r : canvas.ofKind(engine::DrawCall::Kind::Rect)) {
        EXPECT_GE(r.x, view.x);
        EXPECT_LE(r.x2, view.x + view.w);
        EXPECT_LE(r.y2, view.y + view.h);
    }
    // A press and Escape would both be taken if a question were showing; with only a note up they
    // must come out of filter unchanged.
    engine::FrameInput in;
    in.pressed = in.down = true;
    in.keys = {engine::Key::Escape};
    const engine::FrameInput out = overlay.filter(in, view);
    EXPECT_TRUE(out.pressed && out.down);
    EXPECT_EQ(out.keys, in.keys);
}

}  // namespace
