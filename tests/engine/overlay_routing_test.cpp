// The drawn question takes the pointer and its keys: input goes through the real path
// (window pixels -> foldFrameInput -> Overlay::filter -> World::runFrame) and a probe in
// the world writes down what reached it; the journal says what was answered.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/gfx/recording_canvas.h"
#include "engine/gfx/screen_mapping.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/null/null_platform.h"
#include "engine/platform/overlay/overlay.h"
#include "engine/platform/sdl/frame_events.h"

namespace {

using engine::Key;

// Writes what of the pointer and keys reached the world in one frame.
struct Probe : engine::Instance {
    ENGINE_KIND(probe)
    void onGlobalHeld() override { seen.push_back("held"); }
    void onGlobalReleased() override { seen.push_back("released"); }
    void onKey(Key key) override { seen.push_back(engine::keyName(key)); }
    void onStep() override {
        if (world().input().pressed) seen.insert(seen.begin(), "pressed");
    }
    std::vector<std::string> seen;
};

// The default window (540 x 960) with its fitted view, as a player would see it.
class Routing : public ::testing::Test {
protected:
    const engine::Size window{540, 960};
    const engine::Size surface{800, 1422};
    const engine::Camera view{0, -71, 800, 1422};

    Routing() : random(1), world(log, random, sprites, platform) {
        log.toStderr(false);
        style.font = "font1";
        probe = world.create<Probe>(0, 0);
    }

    // Room point of a named place: the middle of a button, the panel's text, the dimmed
    // screen beside the panel, or two places of the room while no panel shows.
    engine::Point place(const std::string& name) {
        const std::string* q = platform.dialogs().showing();
        const auto p = engine::QuestionPanel::layOut(measure, q ? *q : kQuestion, view, style);
        const auto mid = [](const engine::Rect& r) {
            return engine::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        };
        if (name == "yes") return mid(p.yes);
        if (name == "no") return mid(p.no);
        if (name == "text") return {(p.panel.left + p.panel.right) / 2, p.textTop + 5};
        if (name == "dim") return {400, p.panel.top - 60};
        if (name == "room") return {200, 300};
        return {600, 1000};  // "room2"
    }

    // Runs one frame of space-separated actions: ask, down:<place>, move:<place>, up,
    // key:<name>. Returns what reached the world, "-" for nothing.
    std::string frame(const std::string& actions) {
        engine::FrameEvents events;
        std::istringstream in(actions);
        for (std::string a; in >> a;) {
            const std::string arg =
                a.find(':') == std::string::npos ? "" : a.substr(a.find(':') + 1);
            if (a == "ask") {
                platform.dialogs().ask(kQuestion);
            } else if (a == "up") {
                const engine::Point at =
                    engine::roomToWindow(last.x, last.y, window, surface, view);
                events.pointer.push_back({engine::PointerEvent::Kind::Up, at.x, at.y});
            } else if (a.starts_with("key:")) {
                Key k{};
                EXPECT_TRUE(engine::keyFromName(arg, k)) << a;
                events.keys.push_back(k);
            } else {
                last = place(arg);
                const engine::Point at =
                    engine::roomToWindow(last.x, last.y, window, surface, view);
                events.pointer.push_back({a.starts_with("down") ? engine::PointerEvent::Kind::Down
                                                                : engine::PointerEvent::Kind::Move,
                                          at.x, at.y});
            }
        }
        device = engine::foldFrameInput(events, device, window, surface, view);
        probe->seen.clear();
        overlay.advance();
        world.runFrame(overlay.filter(device, view));
        std::string out;
        for (const std::string& s : probe->seen) out += (out.empty() ? "" : "+") + s;
        return out.empty() ? "-" : out;
    }

    // Runs frames, one string each; returns what the world saw, frame by frame.
    std::string run(const std::vector<std::string>& frames) {
        std::string out;
        for (const std::string& f : frames) out += (out.empty() ? "" : " ") + frame(f);
        return out;
    }

    // The answers the journal holds, in order ("yes no").
    std::string answers() {
        std::string out;
        for (const engine::Record& r : platform.journal().dialogs)
            if (const auto* a = r.find("answer"))
                out += (out.empty() ? "" : " ") + std::get<std::string>(*a);
        return out;
    }

    static constexpr const char* kQuestion = "Shall we go on? It is getting late, after all.";
    engine::Log log;
    engine::Random random;
    engine::SpriteBank sprites;
    engine::NullPlatform platform;
    engine::World world;
    engine::RecordingCanvas measure;
    engine::OverlayStyle style;
    engine::Overlay overlay{platform.dialogs(), platform.notices(), measure, style};
    Probe* probe = nullptr;
    engine::FrameInput device;
    engine::Point last;
};

struct RouteCase {
    const char* name;
    std::vector<std::string> frames;
    const char* worldSaw;  // per frame
    const char* answered;
    bool stillShowing;
};

const RouteCase kRoutes[] = {
    {"press_and_release_on_yes", {"ask", "down:yes", "up"}, "- - -", "yes", false},
    {"press_and_release_on_no", {"ask", "down:no", "up"}, "- - -", "no", false},
    {"tap_within_one_frame", {"ask", "down:yes up"}, "- -", "yes", false},
    {"press_on_yes_release_on_no", {"ask", "down:yes", "move:no", "up"}, "- - - -", "", true},
    {"slide_off_and_back_onto_the_button",
     {"ask", "down:no", "move:dim", "move:no", "up"},
     "- - - - -",
     "no",
     false},
    {"press_on_the_dimmed_screen", {"ask", "down:dim", "up"}, "- - -", "", true},
    {"press_on_the_text", {"ask", "down:text", "up"}, "- - -", "", true},
    {"press_outside_released_on_a_button",
     {"ask", "down:dim", "move:yes", "up"},
     "- - - -",
     "",
     true},
    // A petal dragged when the question pops up still gets its hold and release.
    {"gesture_begun_before_the_panel",
     {"down:room", "ask move:room2", "move:yes", "up"},
     "pressed+held held held released",
     "",
     true},
    {"released_and_pressed_again_once_it_shows",
     {"down:room", "ask", "up down:yes", "up"},
     "pressed+held held released -",
     "yes",
     false},
    // Answered by key meanwhile: the lift of a press the world never saw stays unseen.
    {"panel_press_outlives_its_question",
     {"ask", "down:yes", "key:N", "up"},
     "- - - -",
     "no",
     false},
    {"after_the_answer_the_world_has_the_pointer",
     {"ask", "down:yes", "up", "down:room", "up"},
     "- - - pressed+held released",
     "yes",
     false},
    {"no_question_no_change", {"down:yes", "up"}, "pressed+held released", "", false},
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class Route : public Routing, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Route, PointerGoesToWhoseGestureItIs) {
    const RouteCase& c = GetParam();
    EXPECT_EQ(run(c.frames), c.worldSaw);
    EXPECT_EQ(answers(), c.answered);
    EXPECT_EQ(platform.dialogs().showing() != nullptr, c.stillShowing);
}

INSTANTIATE_TEST_SUITE_P(Cases, Route, ::testing::ValuesIn(kRoutes),
                         [](const auto& p) { return std::string(p.param.name); });

struct KeyCase {
    const char* key;
    const char* worldSaw;  // in the frame the key comes
    const char* answered;
};

const KeyCase kKeys[] = {
    {"Enter", "-", "yes"}, {"Y", "-", "yes"}, {"Escape", "-", "no"},          {"N", "-", "no"},
    {"S", "S", ""},        {"R", "R", ""},    {"Backspace", "Backspace", ""},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key; }

class KeyRoute : public Routing, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRoute, AnsweringKeysAreTakenOthersPass) {
    const KeyCase& c = GetParam();
    frame("ask");
    EXPECT_EQ(frame(std::string("key:") + c.key), c.worldSaw);
    EXPECT_EQ(answers(), c.answered);
    // With no question the same key is the world's (Escape is the back button then).
    if (*c.answered) {
        EXPECT_EQ(frame(std::string("key:") + c.key), c.key);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyRoute, ::testing::ValuesIn(kKeys),
                         [](const auto& p) { return std::string(p.param.key); });

TEST_F(Routing, QuestionsAreAnsweredInTurnEachWithItsOwnId) {
    const long long first = platform.dialogs().ask("First?");
    const long long second = platform.dialogs().ask("Second?");
    frame("");
    EXPECT_EQ(*platform.dialogs().showing(), "First?");
    EXPECT_EQ(run({"down:yes", "up"}), "- -");
    ASSERT_NE(platform.dialogs().showing(), nullptr);
    EXPECT_EQ(*platform.dialogs().showing(), "Second?");
    // A second answering key in one frame answers nothing more once none is left.
    EXPECT_EQ(frame("key:Escape key:Escape"), "Escape");
    EXPECT_EQ(platform.dialogs().showing(), nullptr);
    EXPECT_EQ(answers(), "yes no");
    const std::vector<engine::AsyncEvent> results = platform.takeAsync();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].result.id, first);
    EXPECT_EQ(results[0].result.status, 1);
    EXPECT_EQ(results[1].result.id, second);
    EXPECT_EQ(results[1].result.status, 0);
}

TEST_F(Routing, HeldButtonShowsPressedOnlyWhileThePointerIsOverIt) {
    frame("ask");
    frame("down:yes");
    EXPECT_EQ(overlay.held(), engine::PanelButton::Yes);
    frame("move:dim");
    EXPECT_EQ(overlay.held(), engine::PanelButton::None);
    frame("move:yes");
    EXPECT_EQ(overlay.held(), engine::PanelButton::Yes);
    frame("up");
    EXPECT_EQ(overlay.held(), engine::PanelButton::None);
}

}  // namespace
