// Helpers for the name and colour screen's tests: taps at the real positions of keys,
// the field and swatches, and a canvas that records what was drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "options/o_back.h"
#include "options/o_k_button.h"
#include "options/o_keyboard.h"
#include "options/o_letter.h"
#include "options/o_ok.h"
#include "options/o_space.h"
#include "tests/support/test_world.h"

namespace options_test {

// Enters a bare room, so the world has something to draw into.
inline void enterBareRoom(engine::World& world) {
    engine::Room room;
    room.name = "bare";
    world.addRoom(room);
    world.start();
}

inline void tap(testing_support::TestWorld& tw, double x, double y) {
    tw.press(x, y);
    tw.release(x, y);
}

// The centre of an instance whose sprite has its origin at the top-left.
inline std::pair<double, double> keyCentre(const engine::Instance& key) {
    return {key.x + key.sprite->width() / 2.0, key.y + key.sprite->height() / 2.0};
}

// The key that types `c`: a capital letter, '<' backspace, '_' space, '!' OK.
inline o_k_button* keyFor(engine::World& world, char c) {
    o_k_button* found = nullptr;
    world.each<o_k_button>([&](o_k_button& key) {
        if (found) return;
        if (c == '<' && dynamic_cast<o_back*>(&key)) found = &key;
        if (c == '_' && dynamic_cast<o_space*>(&key)) found = &key;
        if (c == '!' && dynamic_cast<o_ok*>(&key)) found = &key;
        if (auto* letter = dynamic_cast<o_letter*>(&key); letter && letter->myLetter == c - 'A')
            found = &key;
    });
    return found;
}

// Taps the keys of `keys` one after another (see keyFor); false if one is missing.
inline bool typeKeys(testing_support::TestWorld& tw, const std::string& keys) {
    for (const char c : keys) {
        o_k_button* key = keyFor(tw.world, c);
        if (!key || !key->sprite) return false;
        const auto [kx, ky] = keyCentre(*key);
        tap(tw, kx, ky);
    }
    return true;
}

// Records every sprite and text drawn.
class RecordingCanvas : public engine::Canvas {
public:
    struct SpriteDraw {
        std::string sprite;
        int frame;
        double x, y, xscale, yscale, angle;
        engine::Colour blend;
        double alpha;
    };
    struct TextDraw {
        double x, y;
        std::string text, font;
        engine::Colour colour;
        double scale;
    };
    void drawSprite(const engine::Sprite& sprite, int frame, double x, double y, double xscale,
                    double yscale, double angle, engine::Colour blend, double alpha) override {
        sprites.push_back({sprite.name(), frame, x, y, xscale, yscale, angle, blend, alpha});
    }
    void drawText(double x, double y, const std::string& text) override {
        texts.push_back({x, y, text, font(), colour(), textScale()});
    }
    // A fixed-width font: 10 units a character, 20 high.
    engine::TextSize measureText(const std::string& text) override {
        return {10.0 * static_cast<double>(text.size()), 20};
    }
    void fillRect(double, double, double, double, engine::Colour, double) override {}

    std::vector<SpriteDraw> sprites;
    std::vector<TextDraw> texts;
};

}  // namespace options_test
