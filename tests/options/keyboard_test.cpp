// The name field and its on-screen keyboard, driven by taps at the real key positions.
#include <gtest/gtest.h>

#include <string>

#include "options/o_keyboard.h"
#include "options/o_text_field.h"
#include "shell/globals.h"
#include "tests/options/options_fixture.h"

namespace {

using options_test::keyFor;
using options_test::tap;
using options_test::typeKeys;

// Every test starts with one field at full size, its placeholder showing and no keyboard. There is
// no options controller here, so flags such as txt_dismised change only when a test sets them.
class NameField : public ::testing::Test {
protected:
    void SetUp() override {
        options_test::enterBareRoom(tw.world);
        field = tw.world.create<o_text_field>(400, 640);
        tw.frames(31);  // popped in
    }
    void tapField() { tap(tw, 400, 640); }
    // Reads through the field, so it must not be called once the field is destroyed; the tests
    // that destroy it look at love_name instead.
    const std::string& text() { return field->myTXT; }

    testing_support::TestWorld tw;
    o_text_field* field = nullptr;
};

TEST_F(NameField, ShowsThePlaceholderUntilTheFirstTapEmptiesItAndOpensTheKeyboard) {
    EXPECT_EQ(text(), "His or Her Name");
    EXPECT_FALSE(tw.world.exists<o_keyboard>());
    tapField();
    EXPECT_EQ(text(), "");
    EXPECT_EQ(tw.world.count<o_keyboard>(), 1);
    // 26 letters plus backspace, space and OK.
    EXPECT_EQ(tw.world.count<o_k_button>(), 29);
}

TEST_F(NameField, KeysStandInQwertyRowsSeventyEightApart) {
    tapField();
    struct Row {
        const char* keys;  // '<' backspace, '_' space, '!' OK
        double y, firstX, step;
    };
    // Key k of a row stands at firstX + step * k: E is key 2 of the first row, so 18 + 78 * 2 =
    // 174. The last row has its own step, which puts OK at 128 + 296 = 424.
    const Row rows[] = {{"QWERTYUIOP", 740, 18, 78},
                        {"ASDFGHJKL", 835, 48, 78},
                        {"ZXCVBNM<", 930, 126, 78},
                        {"_!", 1025, 128, 296}};
    std::vector<std::pair<double, double>> expected;
    for (const Row& row : rows)
        for (int k = 0; row.keys[k]; ++k) {
            o_k_button* key = keyFor(tw.world, row.keys[k]);
            ASSERT_NE(key, nullptr) << row.keys[k];
            EXPECT_EQ(key->x, row.firstX + row.step * k) << row.keys[k];
            EXPECT_EQ(key->y, row.y) << row.keys[k];
            expected.emplace_back(key->x, key->y);
        }
    // Created left to right, row by row; every key belongs to the one keyboard.
    std::size_t n = 0;
    o_keyboard* keyboard = tw.world.first<o_keyboard>();
    // Compares the keys in the order the world visits them with the order of the rows above, so
    // creating them in another order fails even if each key stands in the right place.
    tw.world.each<o_k_button>([&](o_k_button& key) {
        // Guards the index into expected. Inside a lambda a failed ASSERT leaves only the lambda,
        // so the remaining keys are still visited.
        ASSERT_LT(n, expected.size());
        EXPECT_EQ(std::make_pair(key.x, key.y), expected[n]) << "key number " << n;
        EXPECT_EQ(key.parent.get(), keyboard);
        EXPECT_EQ(key.pressed, 0);
        ++n;
    });
    EXPECT_EQ(n, 29u);
    EXPECT_EQ(keyboard->kparent.get(), field);
}

TEST_F(NameField, LetterKeysShowTheirOwnFrameStandingStill) {
    tapField();
    ASSERT_EQ(globals(tw.world).arr.size(), 26u);
    for (char c = 'A'; c <= 'Z'; ++c) {
        auto* letter = dynamic_cast<o_letter*>(keyFor(tw.world, c));
        ASSERT_NE(letter, nullptr) << c;
        ASSERT_NE(letter->sprite, nullptr) << "s_alphabet is missing";
        EXPECT_EQ(letter->sprite->name(), "s_alphabet");
        EXPECT_EQ(letter->frameIndex(), c - 'A');
        EXPECT_EQ(letter->image_speed, 0);
        EXPECT_EQ(globals(tw.world).arr[static_cast<std::size_t>(c - 'A')], std::string(1, c));
    }
    // Frames pass to show that the sprite does not animate: Q must still show frame 'Q' - 'A' =
    // 16.
    tw.frames(10);
    EXPECT_EQ(keyFor(tw.world, 'Q')->frameIndex(), 16);
}

TEST_F(NameField, EveryLetterKeyTypesItsLetter) {
    tapField();
    ASSERT_TRUE(typeKeys(tw, "QWERTYUIOPASDFGHJKLZXCVBNM"));
    EXPECT_EQ(text(), "QWERTYUIOPASDFGHJKLZXCVBNM");
}

TEST_F(NameField, EditingKeys) {
    // Surplus backspaces on an empty text do nothing, and a space is removed like any other
    // character. "AB<<C" goes through AB, A and the empty text to C.
    const std::pair<const char*, const char*> cases[] = {
        {"CAT", "CAT"}, {"AB<", "A"},   {"<", ""},      {"A<<<", ""},
        {"__", "  "},   {"A_B", "A B"}, {"AB<<C", "C"}, {"_<", ""},
    };
    for (const auto& [keys, typed] : cases) {
        tapField();  // a fresh keyboard and an empty text each time
        ASSERT_TRUE(typeKeys(tw, keys)) << keys;
        EXPECT_EQ(text(), typed) << keys;
        EXPECT_TRUE(tw.world.exists<o_keyboard>()) << "only OK closes the keyboard";
    }
}

TEST_F(NameField, OkClosesKeyboardAndKeysAndKeepsTheText) {
    tapField();
    ASSERT_TRUE(typeKeys(tw, "AN_NA!"));
    EXPECT_EQ(text(), "AN NA");
    // The keys are gone as soon as the OK tap is over. When only the keyboard is destroyed, they
    // last until the next frame, as KeyWhoseKeyboardIsGoneRemovesItself shows.
    EXPECT_FALSE(tw.world.exists<o_keyboard>());
    EXPECT_FALSE(tw.world.exists<o_k_button>());
    tw.frames(5);
    EXPECT_EQ(text(), "AN NA");
}

TEST_F(NameField, OkWithNothingTypedLeavesTheTextEmptyAndTheFieldOpensAgain) {
    tapField();
    ASSERT_TRUE(typeKeys(tw, "!"));
    EXPECT_EQ(text(), "");
    tapField();
    EXPECT_EQ(tw.world.count<o_keyboard>(), 1);
    EXPECT_EQ(tw.world.count<o_k_button>(), 29);
}

TEST_F(NameField, ASecondTapDiscardsTheTextAndRebuildsTheKeyboard) {
    tapField();
    // The ids are read before the second tap, because that tap destroys the first keyboard and its
    // keys and their pointers must not be used after it.
    const std::uint64_t firstKeyboard = tw.world.first<o_keyboard>()->id();
    const std::uint64_t firstKey = tw.world.first<o_k_button>()->id();
    ASSERT_TRUE(typeKeys(tw, "AB"));
    tapField();
    EXPECT_EQ(text(), "");
    ASSERT_EQ(tw.world.count<o_keyboard>(), 1);
    EXPECT_NE(tw.world.first<o_keyboard>()->id(), firstKeyboard);
    EXPECT_NE(tw.world.first<o_k_button>()->id(), firstKey);
    EXPECT_EQ(tw.world.count<o_k_button>(), 29);
    ASSERT_TRUE(typeKeys(tw, "C"));
    EXPECT_EQ(text(), "C");
}

TEST_F(NameField, OnlyThePressedKeyIsHighlightedUntilTheFingerLifts) {
    tapField();
    const engine::Colour grey = engine::Colour::hex(0x808080);
    // Returns the pressed keys as letters, with '?' for a key that is not a letter. Each call also
    // checks the tint of every key, so pressed and image_blend cannot drift apart unnoticed.
    auto highlighted = [&] {
        std::string keys;
        tw.world.each<o_k_button>([&](o_k_button& key) {
            const bool on = key.pressed == 1;
            EXPECT_EQ(key.image_blend, on ? grey : engine::Colour::white());
            auto* letter = dynamic_cast<o_letter*>(&key);
            if (on) keys += letter ? static_cast<char>('A' + letter->myLetter) : '?';
        });
        return keys;
    };
    auto [ax, ay] = options_test::keyCentre(*keyFor(tw.world, 'A'));
    auto [bx, by] = options_test::keyCentre(*keyFor(tw.world, 'B'));
    tw.press(ax, ay);
    EXPECT_EQ(highlighted(), "A");
    tw.hold(ax, ay);
    // The earlier press was never lifted, so pressing B itself has to clear the mark on A.
    tw.press(bx, by);  // a second press without a lift in between
    EXPECT_EQ(highlighted(), "B");
    tw.release(400, 300);  // lifted over no key
    EXPECT_EQ(highlighted(), "");
    EXPECT_EQ(text(), "");
}

// The position of the lift decides what is typed. The press on A leaves only a mark, which must be
// cleared although the finger lifts over B.
TEST_F(NameField, TheKeyUnderTheLiftedFingerActsWhicheverWasPressed) {
    tapField();
    auto [ax, ay] = options_test::keyCentre(*keyFor(tw.world, 'A'));
    auto [bx, by] = options_test::keyCentre(*keyFor(tw.world, 'B'));
    tw.press(ax, ay);
    tw.hold(bx, by);
    tw.release(bx, by);
    EXPECT_EQ(text(), "B");
    EXPECT_EQ(keyFor(tw.world, 'A')->pressed, 0);
}

TEST_F(NameField, PressedKeyShowsAMagnifiedWhiteCopyAboveItself) {
    tapField();
    o_k_button* key = keyFor(tw.world, 'G');
    auto [gx, gy] = options_test::keyCentre(*key);
    tw.press(gx, gy);
    options_test::RecordingCanvas canvas;
    tw.world.draw(canvas);
    const double w = key->sprite->width();
    int copies = 0, greyed = 0;
    for (const auto& d : canvas.sprites) {
        // The pressed key and its copy share sprite and frame, so they are told apart by scale and
        // tint: the key is grey, the copy white and twice as large.
        if (d.sprite != "s_alphabet" || d.frame != 'G' - 'A') continue;
        if (d.xscale == 2 && d.yscale == 2) {
            ++copies;
            // Sprites here are placed by their top-left corner, so a copy of double size is
            // centred by moving it left by half the key's width. A key 70 wide at x 100 spans 100
            // to 170 and its copy 65 to 205, both centred on 135.
            EXPECT_EQ(d.x, key->x - w / 2);
            EXPECT_EQ(d.y, key->y - 170);
            EXPECT_EQ(d.blend, engine::Colour::white());
        } else if (d.blend == engine::Colour::hex(0x808080)) {
            ++greyed;
        }
    }
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(greyed, 1);
    // The copy is drawn after every key (Draw End), so it lies on top.
    ASSERT_FALSE(canvas.sprites.empty());
    EXPECT_EQ(canvas.sprites.back().xscale, 2);

    tw.release(400, 300);
    options_test::RecordingCanvas after;
    tw.world.draw(after);
    for (const auto& d : after.sprites) EXPECT_NE(d.xscale, 2) << d.sprite;
}

TEST_F(NameField, KeyboardDimsTheViewWithTranslucentBlack) {
    tapField();
    options_test::RecordingCanvas canvas;
    tw.world.draw(canvas);
    // Counted because the checks sit inside a loop: without the count, a dimming block that is not
    // drawn at all would pass.
    int blocks = 0;
    for (const auto& d : canvas.sprites)
        if (d.sprite == "s_white_block") {
            ++blocks;
            EXPECT_EQ(d.x, -300);
            EXPECT_EQ(d.y, -300);
            EXPECT_EQ(d.xscale, 14);
            EXPECT_DOUBLE_EQ(d.yscale, 18.8);
            EXPECT_EQ(d.blend, engine::Colour::black());
            EXPECT_DOUBLE_EQ(d.alpha, 0.3);
        }
    EXPECT_EQ(blocks, 1) << "s_white_block missing?";
}

TEST_F(NameField, TextIsCentredOnXFourHundredWhateverTheFieldsX) {
    // Only x is moved, so the text keeps following the field's y while its centre stays at 400.
    field->x = 250;
    field->myTXT = "ABCD";
    options_test::RecordingCanvas canvas;
    tw.world.draw(canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].x, 400 - 20);  // 4 characters of 10
    EXPECT_EQ(canvas.texts[0].y, 640 - 10);
    EXPECT_EQ(canvas.texts[0].font, "font1");
    EXPECT_EQ(canvas.texts[0].colour, engine::Colour::black());
}

// The name has no length limit: a text wider than the field at rest (640 units, 20 kept
// free at each edge) is drawn smaller, down to half size, and then cut with "…" (30
// units here), still centred on x 400 and on the field. The text itself stays whole.
TEST_F(NameField, ALongTextShrinksThenIsCutToStayInsideTheField) {
    // One character but three bytes in UTF-8. RecordingCanvas measures 10 units a byte, which
    // makes it 30 units wide.
    const std::string ellipsis = "\xE2\x80\xA6";
    // The free width is 640 - 2 * 20 = 600. 100 letters are 1000 units and shrink to 0.6; 120
    // letters just fit at 0.5. Beyond that, half size leaves room for 1200 unscaled units, and
    // 1200 - 30 for the ellipsis holds 117 letters. Wider bounds, or none, give the same results.
    const struct {
        std::size_t letters;  // 10 units each
        double left, right;   // bounds globals (0, 0: not fitted)
        double scale;
        std::size_t shown;  // letters drawn before the ellipsis; 0: the whole text
    } cases[] = {
        {10, 0, 800, 1, 0},        {60, 0, 800, 1, 0},    {100, 0, 800, 0.6, 0},
        {100, -738, 1538, 0.6, 0}, {120, 0, 800, 0.5, 0}, {300, 0, 800, 0.5, 117},
        {500, 0, 800, 0.5, 117},   {500, 0, 0, 0.5, 117},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.letters) + " letters");
        globals(tw.world).bLeftX = c.left;
        globals(tw.world).bRightX = c.right;
        field->myTXT = std::string(c.letters, 'W');
        tw.logLines();
        options_test::RecordingCanvas canvas;
        tw.world.draw(canvas);
        ASSERT_EQ(canvas.texts.size(), 1u);
        const auto& drawn = canvas.texts[0];
        EXPECT_EQ(drawn.text, c.shown ? std::string(c.shown, 'W') + ellipsis : field->myTXT);
        EXPECT_EQ(field->myTXT.size(), c.letters);
        EXPECT_DOUBLE_EQ(drawn.scale, c.scale);
        // Uses the same byte count as the canvas. A cut text has 117 + 3 = 120 bytes, so it is 600
        // units wide at half size and starts at x 100.
        const double width = 10.0 * static_cast<double>(drawn.text.size()) * c.scale;
        EXPECT_DOUBLE_EQ(drawn.x, 400 - width / 2);
        EXPECT_DOUBLE_EQ(drawn.y, 640 - 20 * c.scale / 2);
        // The field spans 80 to 720 around x 400, and 20 free at each edge leaves 100 to 700. The
        // small tolerance absorbs rounding in the scaled width.
        EXPECT_GE(drawn.x, 100 - 1e-9);
        EXPECT_LE(drawn.x + width, 700 + 1e-9);
        // The scale has to be back at 1 after the field has drawn, or whatever is drawn next would
        // shrink too.
        EXPECT_EQ(canvas.textScale(), 1);
    }
}

// Typed letter by letter, a name past the smallest size is cut anew with every letter;
// the log says so once, not once a letter or once a frame.
TEST_F(NameField, CuttingATextIsLoggedOnce) {
    // The result is dropped here so that the count below covers only lines logged from now on.
    tw.logLines();
    // Starts below the limit and passes it: 120 letters fill the 600 units at half size, and 121
    // would need 605. The one line must therefore name 121, although 39 longer texts follow.
    for (std::size_t letters = 100; letters <= 160; ++letters) {
        field->myTXT = std::string(letters, 'A');
        for (int frame = 0; frame < 2; ++frame) {
            options_test::RecordingCanvas canvas;
            tw.world.draw(canvas);
        }
    }
    const std::vector<std::string> lines = tw.logLines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the given text.
    EXPECT_EQ(lines[0].rfind("text: the name field cuts a text of 121 characters to \"AAA", 0), 0u)
        << lines[0];
}

TEST_F(NameField, KeyWhoseKeyboardIsGoneRemovesItself) {
    tapField();
    tw.world.destroyAll<o_keyboard>();
    // Destroying the keyboard does not take the keys along; each one removes itself when the next
    // frame runs.
    EXPECT_EQ(tw.world.count<o_k_button>(), 29);
    tw.frames(1);
    EXPECT_FALSE(tw.world.exists<o_k_button>());
}

TEST_F(NameField, TapsAreIgnoredOnceTheNamePhaseIsOver) {
    tapField();
    ASSERT_TRUE(typeKeys(tw, "AB!"));
    // Set by hand after OK has closed the keyboard, so nothing but this flag can stop the tap from
    // opening a new one and emptying the text.
    globals(tw.world).txt_dismised = 1;
    tapField();
    EXPECT_FALSE(tw.world.exists<o_keyboard>());
    EXPECT_EQ(text(), "AB");
}

TEST_F(NameField, DestroyingTheFieldHandsItsTextOver) {
    tapField();
    ASSERT_TRUE(typeKeys(tw, "EVA!"));
    field->destroy();
    // Checked without running a frame: the text is handed over during destroy() itself.
    EXPECT_EQ(globals(tw.world).love_name, "EVA");
}

TEST_F(NameField, KeysWhoseFieldIsGoneTypeNothingAndSaySo) {
    tapField();
    field->destroy();
    tw.logLines();
    // The keyboard outlives the field, so its keys can still be tapped. Each of the three editing
    // keys logs one line and changes nothing.
    ASSERT_TRUE(typeKeys(tw, "A_<"));
    EXPECT_EQ(tw.logLines().size(), 3u);
    EXPECT_EQ(globals(tw.world).love_name, "");
    // OK does not depend on the field and still closes the keyboard with its keys.
    ASSERT_TRUE(typeKeys(tw, "!"));
    EXPECT_FALSE(tw.world.exists<o_k_button>());
}

// One frame of the physical keyboard: key presses, then typed text.
void physical(testing_support::TestWorld& tw, std::vector<engine::Key> keys, std::string text) {
    engine::FrameInput in;
    in.x = in.y = -1000;  // the pointer rests off every key
    in.keys = std::move(keys);
    in.text = std::move(text);
    tw.world.runFrame(in);
}

// The on-screen keys and the physical keyboard edit the text through the same routines:
// each case types once on screen ('<' backspace, '_' space, '!' OK) and once on the
// physical keyboard (text, with '\b' for Backspace and '\n' for Enter, one frame each).
TEST_F(NameField, BothKeyboardsTypeTheSameWay) {
    struct Case {
        const char* screen;
        const char* physical;
        const char* typed;
        bool open;  // the keyboard is still open afterwards
    };
    // Small letters come out as capitals, and characters without a key are dropped. The last
    // physical text is split into two literals because a hex escape takes in every hex digit that
    // follows, so the final e would become part of \xa9.
    const Case cases[] = {
        {"ROSS", "ross", "ROSS", true},
        {"ROSS", "RoSs", "ROSS", true},
        {"ANN_LEE", "Ann Lee", "ANN LEE", true},
        {"AB<", "ab\b", "A", true},
        {"<", "\b", "", true},
        {"EVA!", "eva\n", "EVA", false},
        {"!", "\n", "", false},
        {"", "1-?\t.\xc3\xa9\xe2\x82\xac", "", true},  // nothing the keys cannot type
        {"ZOE",
         "z0o\xc3\xa9"
         "e",
         "ZOE", true},
    };
    for (const Case& c : cases) {
        tapField();
        ASSERT_TRUE(typeKeys(tw, c.screen)) << c.screen;
        // A copy, because text() returns a reference to the field's own string and the next tap
        // empties it.
        const std::string byScreen = text();
        const bool openByScreen = tw.world.exists<o_keyboard>();

        tapField();
        // Sends one byte a frame, so an accented letter arrives as separate bytes, and none of
        // them may type anything.
        for (const char* p = c.physical; *p; ++p) {
            if (*p == '\b')
                physical(tw, {engine::Key::Backspace}, "");
            else if (*p == '\n')
                physical(tw, {engine::Key::Enter}, "");
            else
                physical(tw, {}, std::string(1, *p));
        }
        EXPECT_EQ(byScreen, c.typed) << c.screen;
        EXPECT_EQ(text(), c.typed) << c.physical;
        EXPECT_EQ(openByScreen, c.open) << c.screen;
        EXPECT_EQ(tw.world.exists<o_keyboard>(), c.open) << c.physical;
        EXPECT_EQ(tw.world.wantsText(), c.open) << "typed text is wanted only while it is open";
    }
}

TEST_F(NameField, TextAndKeysOfOneFrameAndNoKeyboardTypeNothing) {
    physical(tw, {engine::Key::Backspace}, "abc");
    EXPECT_EQ(text(), "His or Her Name") << "without a keyboard the field takes no text";
    tapField();
    // Backspace finds an empty text and then "ab" is typed. The other way round, it would remove
    // the B and leave "A".
    physical(tw, {engine::Key::Backspace}, "ab");  // keys come before the text
    EXPECT_EQ(text(), "AB");
    physical(tw, {engine::Key::Enter}, "c");  // closed first: the rest is not typed
    EXPECT_EQ(text(), "AB");
    EXPECT_FALSE(tw.world.exists<o_k_button>());
}

}  // namespace
