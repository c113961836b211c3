/*
 * Plays the game by turning the state of the world into at most one scripted event a frame. A call
 * to next first deals with whatever covers the game, then hands out the queued gesture, then idles
 * out wait_, and only after that looks at the room to plan more. The planners queue a whole
 * gesture in planned_ and set wait_ for the pause after it, so a press goes out in the frame that
 * planned it and the rest in later calls.
 */
#include "app/autoplay.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/gfx/sprite.h"
#include "engine/platform/platform.h"
#include "flower/o_petal.h"
#include "options/o_color_button.h"
#include "options/o_keyboard.h"
#include "options/o_letter.h"
#include "options/o_ok.h"
#include "options/o_space.h"
#include "options/o_text_field.h"
#include "services/o_HOUSE_APP.h"
#include "shell/globals.h"
#include "ui/o_back_button.h"

namespace {

// Letters must be A to Z or a space, the keys next can look up, and the number of names must match
// its games_ % 5.
const char* const kNames[] = {"ANNA", "TOM", "MAREK", "ZOE", "JULIA MAE"};
constexpr int kCloseFrames = 240;  // how long the closing effect plays before going back

ScriptEvent pointerEvent(ScriptEvent::Type type, double x = 0, double y = 0) {
    ScriptEvent e;
    e.type = type;
    e.x = x, e.y = y;
    return e;
}

}  // namespace

void Autoplay::tapCentre(const engine::Instance& it) {
    engine::Rect box;
    if (it.bbox(box)) tap((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

void Autoplay::tap(double x, double y) {
    planned_.push_back(pointerEvent(ScriptEvent::Type::Down, x, y));
    planned_.push_back(pointerEvent(ScriptEvent::Type::Up));
    // Counted down only once the queue is empty: Down, Up, then six idle frames, so the next look
    // at the room comes eight frames after this one.
    wait_ = 6;
}

void Autoplay::pluck(engine::World& world) {
    constexpr double kRadians = std::numbers::pi / 180;
    o_petal* target = nullptr;
    double px = 0, py = 0;
    world.each<o_petal>([&](o_petal& petal) {
        if (target || !petal.can_be_removed || petal.image_xscale < 1 || petal.alarm[0] >= 0 ||
            !petal.sprite)
            return;
        // A point on the petal's axis, a little way out from its root.
        const double dx = std::cos(petal.image_angle * kRadians);
        // Angles run anticlockwise while y grows downwards, hence the minus: at 90 degrees the
        // direction is (0, -1).
        const double dy = -std::sin(petal.image_angle * kRadians);
        for (double along = 0.3; along <= 0.8; along += 0.1) {
            // With a width of 200 and an originX of 20 the first try is 54 out and the last 144; a
            // petal hit at none of the tries is passed over for the next one.
            const double d = (petal.sprite->width() - petal.sprite->originX()) * along;
            if (petal.containsPoint(petal.x + dx * d, petal.y + dy * d)) {
                target = &petal;
                px = petal.x + dx * d, py = petal.y + dy * d;
                return;
            }
        }
    });
    if (!target) return;
    const double a = target->image_angle * kRadians;
    planned_.push_back(pointerEvent(ScriptEvent::Type::Down, px, py));
    // Twelve moves of 30 leave the pointer 360 further out along the axis, so with its Down and Up
    // the gesture fills 14 frames.
    for (int step = 1; step <= 12; ++step)
        planned_.push_back(pointerEvent(ScriptEvent::Type::Move, px + std::cos(a) * 30 * step,
                                        py - std::sin(a) * 30 * step));
    planned_.push_back(pointerEvent(ScriptEvent::Type::Up));
    wait_ = 20;  // the fade takes 10 frames; the spring settles meanwhile
}

std::vector<ScriptEvent> Autoplay::closePromotion(const o_HOUSE_APP& house) {
    // A gesture under way ends as planned; a new one waits for the overlay to go.
    if (!planned_.empty() && planned_.front().type != ScriptEvent::Type::Down) {
        ScriptEvent e = planned_.front();
        planned_.pop_front();
        return {e};
    }
    if (house.delay > 0) return {};  // it does not take presses yet
    double cx = 0, cy = 0;
    house.closePosition(cx, cy);
    // Goes out in a later call, by the branch above or, if the overlay has gone by then, by next
    // itself; a gesture already planned stays whole behind it.
    planned_.push_front(pointerEvent(ScriptEvent::Type::Up));
    return {pointerEvent(ScriptEvent::Type::Down, cx, cy)};
}

std::vector<ScriptEvent> Autoplay::next(engine::World& world) {
    // A question over the game takes every new press, so it is answered first, "no"
    // with its key (a "yes" would open the store); what was planned waits a frame.
    if (world.platform().dialogs().showing()) {
        ScriptEvent no;
        no.type = ScriptEvent::Type::Key;
        no.key = engine::Key::N;
        return {no};
    }
    if (const auto* house = world.first<o_HOUSE_APP>(); house && house->displayed == 1)
        return closePromotion(*house);
    if (!planned_.empty()) {
        ScriptEvent e = planned_.front();
        planned_.pop_front();
        return {e};
    }
    // Stands still while a question, the overlay or queued events are served, so the pause follows
    // the gesture in full.
    if (wait_ > 0) {
        --wait_;
        return {};
    }
    Globals& g = globals(world);
    const std::string& room = world.room().name;
    const std::string name = kNames[games_ % 5];
    if (room == "name_color") {
        overFrames_ = 0;
        if (world.exists<o_keyboard>()) {
            if (typed_ < static_cast<int>(name.size())) {
                const char letter = name[static_cast<std::size_t>(typed_)];
                const engine::Instance* key = nullptr;
                if (letter == ' ')
                    key = world.first<o_space>();
                else
                    world.each<o_letter>([&](o_letter& k) {
                        if (!key && k.myLetter == letter - 'A') key = &k;
                    });
                if (key) {
                    tapCentre(*key);
                    ++typed_;
                }
            } else if (auto* ok = world.first<o_ok>()) {
                tapCentre(*ok);
            }
            return next(world);
        }
        if (auto* field = world.first<o_text_field>()) {
            if (!g.txt_dismised && field->y == 640 &&
                (field->myTXT.empty() || field->myTXT == kNamePlaceholder)) {
                // The only place where typed_ goes back to 0, so that a new name starts at its
                // first letter.
                typed_ = 0;
                tap(400, 640);
            }
            return planned_.empty() ? std::vector<ScriptEvent>{} : next(world);
        }
        if (!g.col_selected && world.count<o_color_button>() == 36) {
            int landed = 0;
            world.each<o_color_button>([&](o_color_button& b) { landed += b.y > 300 ? 1 : 0; });
            if (landed == 36) {
                int index = 0;
                // Games 0, 1 and 2 pick 3, 10 and 17; 7 shares no factor with 36, so 36 games in a
                // row pick each index once.
                const int pick = (games_ * 7 + 3) % 36;
                world.each<o_color_button>([&](o_color_button& b) {
                    if (index++ == pick) tap(b.x, b.y);
                });
            }
        }
    } else if (room == "flower") {
        if (world.exists<o_petal>()) {
            pluck(world);
        } else if (g.petals_started && ++overFrames_ >= kCloseFrames) {
            if (auto* back = world.first<o_back_button>()) {
                ++games_;
                world.log().line("autoplay: game " + std::to_string(games_) + " ended, going back");
                tapCentre(*back);
                // If the room is still the same when the tap's pause ends, another 240 frames must
                // pass before the game is counted again.
                overFrames_ = 0;
            }
        }
    }
    return planned_.empty() ? std::vector<ScriptEvent>{} : next(world);
}
