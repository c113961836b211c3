/*
 * Turns SDL events into the frame's FrameEvents: keys, typed text, pointer moves and flags. poll()
 * drains SDL's queue into a deque and pollFrom() feeds it to translate() one event at a time.
 * Mouse and touch are merged into a single pointer: whichever is pressed first owns it until
 * released. Keys and text travel in separate lists, so pollFrom() holds events over to the next
 * call where their order would be lost.
 */
#include "engine/platform/sdl/sdl_input.h"

#include <SDL.h>

namespace engine {

namespace {
// Button 1 is bit 0 and button 3 is value 4. Numbers outside 1 to 32 give 0, since such a shift
// would be undefined; their presses leave buttons_ unchanged.
Uint32 buttonBit(Uint8 button) { return button >= 1 && button <= 32 ? 1u << (button - 1) : 0; }
}  // namespace

void SdlInput::translate(const SDL_Event& event, Size window, FrameEvents& out) {
    using Kind = PointerEvent::Kind;
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.quit = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            out.targetsLost = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.resized = true;
            break;
        case SDL_KEYDOWN: {
            // Letters go by the label on the key (the layout's keycode), so Y, N, M and
            // Ctrl+Q are where a German or French keyboard shows them; the other keys go
            // by position.
            const SDL_Scancode code = event.key.keysym.scancode;
            const SDL_Keycode letter = event.key.keysym.sym;
            const Uint16 mod = event.key.keysym.mod;
            const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
            // Taken before the general Enter handling, so Alt+Enter does not also send Key::Enter.
            // Key repeats are excluded, or holding the key would keep toggling.
            if (!event.key.repeat && (code == SDL_SCANCODE_F11 || (enter && (mod & KMOD_ALT)))) {
                out.toggleFullscreen = true;
                break;
            }
            if (letter == SDLK_q && (mod & KMOD_CTRL)) {
                out.quit = true;
                break;
            }
            // Handled ahead of the repeat check below, so holding Backspace goes on erasing.
            if (code == SDL_SCANCODE_BACKSPACE) {
                out.keys.push_back(Key::Backspace);
                break;
            }
            if (event.key.repeat) break;
            if (code == SDL_SCANCODE_ESCAPE) out.keys.push_back(Key::Escape);
            if (enter) out.keys.push_back(Key::Enter);
            // While typing, letters arrive through SDL_TEXTINPUT; without this they would act as
            // commands too.
            if (typing_) break;
            if (letter == SDLK_s) out.keys.push_back(Key::S);
            if (letter == SDLK_r) out.keys.push_back(Key::R);
            if (letter == SDLK_m) out.keys.push_back(Key::M);
            if (letter == SDLK_y) out.keys.push_back(Key::Y);
            if (letter == SDLK_n) out.keys.push_back(Key::N);
            break;
        }
        case SDL_TEXTINPUT:
            if (typing_) out.text += event.text.text;
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; they are skipped
            // because the finger events already cover them.
            if (event.button.which == SDL_TOUCH_MOUSEID || finger_) break;
            const bool wasHeld = buttons_ != 0;
            buttons_ |= buttonBit(event.button.button);
            // Only the first button held sends Down and only the last released sends Up. Left
            // down, right down, left up, right up gives Down, nothing, Move, Up.
            if (!wasHeld && buttons_)
                out.pointer.push_back({Kind::Down, double(event.button.x), double(event.button.y)});
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || finger_ || !buttons_) break;
            buttons_ &= ~buttonBit(event.button.button);
            out.pointer.push_back(
                {buttons_ ? Kind::Move : Kind::Up, double(event.button.x), double(event.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
            out.pointer.push_back({Kind::Move, double(event.motion.x), double(event.motion.y)});
            break;
        case SDL_FINGERDOWN:
            // A finger that lands while the pointer is taken is never recorded, so its later moves
            // and lift are ignored as well.
            if (finger_ || buttons_) break;
            finger_ = true;
            fingerId_ = event.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window: 0.5 across a width of 800 is
            // 400.
            out.pointer.push_back(
                {Kind::Down, event.tfinger.x * window.w, event.tfinger.y * window.h});
            break;
        case SDL_FINGERMOTION:
            if (!finger_ || event.tfinger.fingerId != fingerId_) break;
            out.pointer.push_back(
                {Kind::Move, event.tfinger.x * window.w, event.tfinger.y * window.h});
            break;
        case SDL_FINGERUP:
            if (!finger_ || event.tfinger.fingerId != fingerId_) break;
            finger_ = false;
            out.pointer.push_back(
                {Kind::Up, event.tfinger.x * window.w, event.tfinger.y * window.h});
            break;
        default:
            break;
    }
}

void SdlInput::poll(Size window, FrameEvents& out) {
    // One queue for every frame: a deque that is cleared keeps its storage.
    polled_.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event)) polled_.push_back(event);
    pollFrom(polled_, window, out);
}

// Events held over go in front of the new ones, keeping the order they happened in. `events` is
// always left empty.
void SdlInput::pollFrom(std::deque<SDL_Event>& events, Size window, FrameEvents& out) {
    events.insert(events.begin(), kept_.begin(), kept_.end());
    kept_.clear();
    while (!events.empty()) {
        const SDL_Event event = events.front();
        // Only the keys that edit the text need to wait; letters are text themselves.
        const SDL_Scancode code =
            event.type == SDL_KEYDOWN ? event.key.keysym.scancode : SDL_SCANCODE_UNKNOWN;
        const bool edits = code == SDL_SCANCODE_BACKSPACE || code == SDL_SCANCODE_RETURN ||
                           code == SDL_SCANCODE_KP_ENTER;
        // An editing key that follows text waits, with everything after it, for the next call.
        // Typing "ab", Backspace, "c" gives "ab" now, then Backspace and "c" next time. This
        // relies on the caller passing `out` with its text emptied; otherwise the key would be
        // held again.
        if (edits && !out.text.empty()) {
            kept_.assign(events.begin(), events.end());
            break;
        }
        events.pop_front();
        translate(event, window, out);
    }
    events.clear();
}

}  // namespace engine
