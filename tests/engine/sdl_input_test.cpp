// Input: SDL events become pointer 0, keys, quit and resize; a frame's events fold into
// the frame's input in room units.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/sdl/frame_events.h"
#include "engine/platform/sdl/sdl_input.h"

namespace {

using engine::FrameEvents;
using engine::Key;
using Kind = engine::PointerEvent::Kind;

// Finger positions are scaled by this size: (0.5, 0.25) of 540 x 960 becomes pixel (270, 240). The
// expected numbers of the touch and fold tests depend on it.
const engine::Size kWindow{540, 960};

// A `which` of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch; the default 0
// stands for an ordinary mouse.
SDL_Event mouseButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x, e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event mouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Here x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels as in
// the mouse helpers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

// A key at position `code` that is labelled `sym` on the keyboard's layout.
SDL_Event keyOn(SDL_Scancode code, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// A key on a US keyboard, labelled as its position says.
SDL_Event key(SDL_Scancode code, bool repeat = false) {
    // SDL numbers the letter scancodes A to Z in order and uses the lower-case character as
    // keycode, so R, 17 places after A, gives 'r'. Other keys get the scancode with SDL's mask
    // bit, which is how SDL forms the keycode of F11.
    const SDL_Keycode sym = code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z
                                ? SDL_Keycode(SDLK_a + (code - SDL_SCANCODE_A))
                                : SDL_SCANCODE_TO_KEYCODE(code);
    return keyOn(code, sym, repeat);
}

struct Expect {
    Kind kind;
    double x, y;
};

// The events go in order into one fresh SdlInput. An empty `pointer` list means that nothing may
// come out.
struct InputCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<Expect> pointer;
};

// Pointer 0 has one holder at a time. In two_buttons_one_press the left button goes down at (1, 1)
// and gives Down, the right one adds nothing, letting go of the left at (3, 3) while the right is
// held is only a Move, and the last release gives Up at (4, 4). In second_finger_ignored finger 2
// counts for nothing until finger 1 is lifted; its next press, at half the window, is then a new
// Down at (270, 480).
const InputCase kCases[] = {
    {"left_click",
     {mouseButton(true, SDL_BUTTON_LEFT, 10, 20), mouseButton(false, SDL_BUTTON_LEFT, 12, 22)},
     {{Kind::Down, 10, 20}, {Kind::Up, 12, 22}}},
    {"right_button_counts",
     {mouseButton(true, SDL_BUTTON_RIGHT, 5, 6), mouseButton(false, SDL_BUTTON_RIGHT, 5, 6)},
     {{Kind::Down, 5, 6}, {Kind::Up, 5, 6}}},
    {"two_buttons_one_press",
     {mouseButton(true, SDL_BUTTON_LEFT, 1, 1), mouseButton(true, SDL_BUTTON_RIGHT, 2, 2),
      mouseButton(false, SDL_BUTTON_LEFT, 3, 3), mouseButton(false, SDL_BUTTON_RIGHT, 4, 4)},
     {{Kind::Down, 1, 1}, {Kind::Move, 3, 3}, {Kind::Up, 4, 4}}},
    {"hover_moves", {mouseMove(100, 200)}, {{Kind::Move, 100, 200}}},
    {"stray_release_ignored", {mouseButton(false, SDL_BUTTON_LEFT, 1, 1)}, {}},
    {"touch_in_window_pixels",
     {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f),
      finger(SDL_FINGERUP, 7, 1.0f, 1.0f)},
     {{Kind::Down, 270, 240}, {Kind::Move, 405, 480}, {Kind::Up, 540, 960}}},
    {"second_finger_ignored",
     {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f),
      finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), finger(SDL_FINGERUP, 2, 0.8f, 0.8f),
      finger(SDL_FINGERUP, 1, 0.2f, 0.2f), finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f)},
     {{Kind::Down, 54, 96}, {Kind::Up, 108, 192}, {Kind::Down, 270, 480}}},
    {"mouse_made_from_touch_ignored",
     {finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
      mouseButton(true, SDL_BUTTON_LEFT, 270, 480, SDL_TOUCH_MOUSEID),
      mouseMove(280, 490, SDL_TOUCH_MOUSEID),
      mouseButton(false, SDL_BUTTON_LEFT, 280, 490, SDL_TOUCH_MOUSEID),
      finger(SDL_FINGERUP, 3, 0.5f, 0.5f)},
     {{Kind::Down, 270, 480}, {Kind::Up, 270, 480}}},
    {"finger_while_mouse_held_ignored",
     {mouseButton(true, SDL_BUTTON_LEFT, 1, 2), finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f),
      finger(SDL_FINGERUP, 4, 0.5f, 0.5f), mouseButton(false, SDL_BUTTON_LEFT, 1, 2)},
     {{Kind::Down, 1, 2}, {Kind::Up, 1, 2}}},
};

// Needs no set-up of its own. The instantiation below runs it as suite "Cases/Translate", so the
// plain TEST(Translate, ...) tests can share the name without mixing fixtures in one suite.
class Translate : public ::testing::TestWithParam<InputCase> {};

TEST_P(Translate, EventsBecomePointerZero) {
    const InputCase& c = GetParam();
    // SdlInput remembers held buttons and the active finger between events, so each case starts
    // with a new one.
    engine::SdlInput input;
    FrameEvents out;
    for (const SDL_Event& e : c.events) input.translate(e, kWindow, out);
    // Must be an ASSERT: the loop below indexes out.pointer by the expected length and would read
    // past its end if events were missing.
    ASSERT_EQ(out.pointer.size(), c.pointer.size());
    for (std::size_t i = 0; i < c.pointer.size(); ++i) {
        EXPECT_EQ(out.pointer[i].kind, c.pointer[i].kind) << "event " << i;
        // Finger positions start as floats, and 0.1f * 540 is not exactly 54, hence the tolerance.
        EXPECT_NEAR(out.pointer[i].x, c.pointer[i].x, 1e-3) << "event " << i;
        EXPECT_NEAR(out.pointer[i].y, c.pointer[i].y, 1e-3) << "event " << i;
    }
}

// The case name becomes part of the test name, so gtest wants it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Translate, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Translate, KeysQuitAndResize) {
    engine::SdlInput input;
    FrameEvents out;
    SDL_Event quit{}, resize{}, moved{};
    quit.type = SDL_QUIT;
    resize.type = moved.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    // Five events leave two keys: the repeated S adds nothing, A is no key of the game, and a
    // moved window is not a resized one.
    for (const SDL_Event& e : {key(SDL_SCANCODE_S), key(SDL_SCANCODE_S, true), key(SDL_SCANCODE_A),
                               key(SDL_SCANCODE_R), moved})
        input.translate(e, kWindow, out);
    EXPECT_EQ(out.keys, (std::vector<Key>{Key::S, Key::R}));
    EXPECT_FALSE(out.quit);
    EXPECT_FALSE(out.resized);
    // Sent after both flags were seen false, so that it must be these two events that set them.
    input.translate(resize, kWindow, out);
    input.translate(quit, kWindow, out);
    EXPECT_TRUE(out.resized);
    EXPECT_TRUE(out.quit);
    // clear() makes the same object fit for another frame: the keys go and the quit flag falls
    // back to false.
    out.clear();
    EXPECT_TRUE(out.keys.empty());
    EXPECT_FALSE(out.quit);
}

// Works on its own copy of the event and writes the key member, so it suits key events only.
SDL_Event withMod(SDL_Event e, Uint16 mod) {
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The text lies in a fixed array inside the event; SDL_strlcpy cuts what does not fit and
    // still ends it with a zero.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

// What one batch of events gives, with typing on or off: the keys the game sees, the
// text, and the window's own commands.
TEST(Translate, DesktopKeysAndTyping) {
    struct Case {
        const char* name;
        // Handed to setTyping() before the first event. It decides whether a letter key gives a
        // command and whether text events are kept.
        bool typing;
        std::vector<SDL_Event> events;
        std::vector<Key> keys;
        std::string text;
        bool fullscreen, quit;
    };
    // Letters go by their label, not their position: the key at US Z labelled y gives Key::Y,
    // while the key at US M labelled with a comma gives nothing. Ctrl+Q follows the label too, and
    // either Ctrl key will do. With typing on, letter keys give no Key and the text comes from the
    // SDL_TEXTINPUT events alone, but Escape, Backspace and Enter still arrive as keys. Alt+Enter
    // is used up by the fullscreen toggle, so no Key::Enter is left for the game.
    const Case cases[] = {
        {"letters are commands when not typing",
         false,
         {key(SDL_SCANCODE_R), key(SDL_SCANCODE_S), key(SDL_SCANCODE_M), typed("x")},
         {Key::R, Key::S, Key::M},
         "",
         false,
         false},
        {"while typing letters are only text",
         true,
         {key(SDL_SCANCODE_R), typed("r"), key(SDL_SCANCODE_O), typed("o"), key(SDL_SCANCODE_S),
          typed("s"), key(SDL_SCANCODE_S), typed("s")},
         {},
         "ross",
         false,
         false},
        {"Escape, Enter and Backspace while typing",
         true,
         {key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_BACKSPACE), key(SDL_SCANCODE_KP_ENTER)},
         {Key::Escape, Key::Backspace, Key::Enter},
         "",
         false,
         false},
        {"F11 toggles fullscreen",
         false,
         {key(SDL_SCANCODE_F11), key(SDL_SCANCODE_F11, true)},
         {},
         "",
         true,
         false},
        {"Alt+Enter toggles fullscreen and is no Enter",
         true,
         {withMod(key(SDL_SCANCODE_RETURN), KMOD_LALT)},
         {},
         "",
         true,
         false},
        {"Ctrl+Q quits, Q alone does nothing",
         false,
         {key(SDL_SCANCODE_Q), withMod(key(SDL_SCANCODE_Q), KMOD_RCTRL)},
         {},
         "",
         false,
         true},
        {"a German keyboard: Y where US has Z answers yes",
         false,
         {keyOn(SDL_SCANCODE_Z, SDLK_y)},
         {Key::Y},
         "",
         false,
         false},
        {"a German keyboard: Z where US has Y is no key of ours",
         false,
         {keyOn(SDL_SCANCODE_Y, SDLK_z)},
         {},
         "",
         false,
         false},
        {"a French keyboard: M beside L, Ctrl+Q where US has A",
         false,
         {keyOn(SDL_SCANCODE_SEMICOLON, SDLK_m), keyOn(SDL_SCANCODE_M, SDLK_COMMA),
          withMod(keyOn(SDL_SCANCODE_A, SDLK_q), KMOD_LCTRL)},
         {Key::M},
         "",
         false,
         true},
    };
    for (const Case& c : cases) {
        engine::SdlInput input;
        input.setTyping(c.typing);
        FrameEvents out;
        for (const SDL_Event& e : c.events) input.translate(e, kWindow, out);
        // These case names only label failures, so unlike those of kCases they may hold blanks and
        // commas.
        EXPECT_EQ(out.keys, c.keys) << c.name;
        EXPECT_EQ(out.text, c.text) << c.name;
        EXPECT_EQ(out.toggleFullscreen, c.fullscreen) << c.name;
        EXPECT_EQ(out.quit, c.quit) << c.name;
    }
}

// Keys run before text in a frame: Enter typed right after a name waits for the next
// frame, so the name is typed before the keyboard closes.
TEST(Translate, AKeyAfterTypedTextWaitsForTheNextFrame) {
    engine::SdlInput input;
    input.setTyping(true);
    // "a" and "n" are taken at once, as the N key gives no Key while typing. Return does give one
    // and comes after text, so it waits, and the "x" behind it waits too, which keeps the typed
    // order.
    std::deque<SDL_Event> batch{typed("a"), key(SDL_SCANCODE_N), typed("n"),
                                key(SDL_SCANCODE_RETURN), typed("x")};
    FrameEvents first;
    input.pollFrom(batch, kWindow, first);
    EXPECT_EQ(first.text, "an") << "a letter's own key does not hold the text back";
    EXPECT_TRUE(first.keys.empty());
    std::deque<SDL_Event> none;
    FrameEvents second;
    // The batch passed in is empty, so Enter and "x" can only come from what the SdlInput itself
    // kept back from the first call.
    input.pollFrom(none, kWindow, second);
    EXPECT_EQ(second.keys, std::vector<Key>{Key::Enter});
    EXPECT_EQ(second.text, "x");
    // A third poll shows that events held back are handed out once and then forgotten.
    FrameEvents third;
    input.pollFrom(none, kWindow, third);
    EXPECT_TRUE(third.keys.empty() && third.text.empty());
}

// 540 x 960 window over an 800 x 1280 surface: 0.675 px per unit, 48 px bars.
engine::FrameInput fold(const FrameEvents& events, const engine::FrameInput& previous) {
    // Surface and view have the same size, so here a room unit is a surface pixel.
    return engine::foldFrameInput(events, previous, kWindow, {800, 1280}, {0, 0, 800, 1280});
}

TEST(Fold, PressHoldAndReleaseAcrossFrames) {
    FrameEvents press;
    // Both events fall in one frame and the last position wins: the Move is at the room's corner
    // (0, 0), the Down at its middle.
    press.pointer = {{Kind::Move, 0, 48}, {Kind::Down, 270, 480}};
    engine::FrameInput in = fold(press, {});
    EXPECT_TRUE(in.pressed);
    EXPECT_TRUE(in.down);
    EXPECT_FALSE(in.released);
    // 270 / 0.675 = 400 across, and (480 - 48) / 0.675 = 640 down, once the top bar is taken off.
    EXPECT_NEAR(in.x, 400, 1e-9);
    EXPECT_NEAR(in.y, 640, 1e-9);

    in = fold(FrameEvents{}, in);  // no events: held where it was
    // `down` and the position carry over from the previous input, while `pressed` holds only for
    // the frame of the press.
    EXPECT_TRUE(in.down);
    EXPECT_FALSE(in.pressed);
    EXPECT_NEAR(in.x, 400, 1e-9);

    FrameEvents lift;
    // The bottom right corner of the surface in the window: 540 / 0.675 = 800 and (912 - 48) /
    // 0.675 = 1280.
    lift.pointer = {{Kind::Move, 540, 912}, {Kind::Up, 540, 912}};
    lift.keys = {Key::R};
    in = fold(lift, in);
    EXPECT_TRUE(in.released);
    EXPECT_FALSE(in.down);
    EXPECT_NEAR(in.x, 800, 1e-9);
    EXPECT_NEAR(in.y, 1280, 1e-9);
    EXPECT_EQ(in.keys, (std::vector<Key>{Key::R}));

    in = fold(FrameEvents{}, in);
    // `released` and the keys last one frame, so they must not be copied from the previous input.
    EXPECT_FALSE(in.released);
    EXPECT_TRUE(in.keys.empty());
}

// `down` tells only how the frame ends, so a tap this quick shows in `pressed` and `released`
// alone.
TEST(Fold, ATapInsideOneFrameIsPressedAndReleased) {
    FrameEvents tap;
    tap.pointer = {{Kind::Down, 270, 480}, {Kind::Up, 270, 480}};
    const engine::FrameInput in = fold(tap, {});
    EXPECT_TRUE(in.pressed);
    EXPECT_TRUE(in.released);
    EXPECT_FALSE(in.down);
}

TEST(Fold, RepeatedDownOrUpChangesNothing) {
    engine::FrameInput held;
    held.down = true;
    FrameEvents again;
    again.pointer = {{Kind::Down, 0, 48}};
    // `pressed` needs a change from up to down. The previous frame already held the pointer, so a
    // second Down is no new press.
    EXPECT_FALSE(fold(again, held).pressed);
    FrameEvents stray;
    stray.pointer = {{Kind::Up, 0, 48}};
    // The same rule the other way round: an Up with nothing held before it releases nothing.
    EXPECT_FALSE(fold(stray, engine::FrameInput{}).released);
}

}  // namespace
