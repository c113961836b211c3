/*
 * Lays out the keys and edits the field's text in place, with no buffer of its own. A screen key
 * reaches the field by two links, its parent and then kparent; physical input starts at the
 * keyboard and shares the second. kparent is empty after onCreate, so o_text_field must set it
 * before a key can type.
 */
#include "options/o_keyboard.h"

#include <vector>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/gfx/canvas.h"
#include "engine/gfx/sprite.h"
#include "options/o_back.h"
#include "options/o_letter.h"
#include "options/o_ok.h"
#include "options/o_space.h"
#include "shell/depths.h"
#include "shell/globals.h"

namespace {
constexpr const char* kBlock = "s_white_block";
}  // namespace

o_keyboard::o_keyboard() { depth = depths::kKeyboard; }

void o_keyboard::onCreate() {
    engine::World& w = world();
    std::vector<o_letter*> letters;
    for (const KeySlot& slot : kKeyLayout) {
        o_k_button* key = nullptr;
        switch (slot.kind) {
            case KeyKind::Letter: {
                o_letter* letter = w.create<o_letter>(slot.x, slot.y);
                // Set after create because o_letter::onCreate puts myLetter back to 0; 'Q' gives
                // 16.
                letter->myLetter = slot.letter - 'A';
                letters.push_back(letter);
                break;
            }
            case KeyKind::Back:
                key = w.create<o_back>(slot.x, slot.y);
                break;
            case KeyKind::Space:
                key = w.create<o_space>(slot.x, slot.y);
                break;
            case KeyKind::Ok:
                key = w.create<o_ok>(slot.x, slot.y);
                break;
        }
        if (key) key->parent = this;
    }
    // Letters take their parent and their face only once every key exists.
    for (o_letter* letter : letters) {
        letter->parent = this;
        // onUser(0) turns myLetter into the frame shown, so it has to follow the assignment in the
        // layout loop.
        letter->onUser(0);
    }
    kparent.reset();
    if (!w.sprites().find(kBlock)) w.log().line("o_keyboard: no sprite " + std::string(kBlock));
}

void o_keyboard::onDraw(engine::Canvas& canvas) {
    const engine::Sprite* block = world().sprites().find(kBlock);
    if (!block || block->frameCount() == 0) return;
    canvas.drawSprite(*block, 0, -300, -300, 14, 18.8, image_angle, engine::Colour::black(), 0.3);
}

void o_keyboard::onKey(engine::Key key) {
    if (key == engine::Key::Backspace) deleteLast();
    if (key == engine::Key::Enter) close(world());
}

void o_keyboard::onText(const std::string& text) {
    // Typing "Ab 1" appends A, B and a blank; the digit matches no test.
    for (const char c : text) {
        if (!alive()) return;  // nothing types once the keyboard is gone
        if (c >= 'a' && c <= 'z') typeLetter(c - 'a');
        if (c >= 'A' && c <= 'Z') typeLetter(c - 'A');
        if (c == ' ') typeSpace();
    }
}

// The pointer leads into the field itself, so callers use it at once and do not keep it.
std::string* o_keyboard::typedText(const char* by) {
    o_text_field* field = kparent.get();
    if (!field) {
        world().log().line(std::string(by) + ": no name field to type into; key ignored");
        return nullptr;
    }
    return &field->myTXT;
}

void o_keyboard::typeLetter(int index) {
    std::string* text = typedText("o_letter");
    if (!text) return;
    const auto& arr = globals(world()).arr;
    // Each new o_letter refills arr with 26 entries; the range test keeps an index such as 26 from
    // reading past them.
    if (index < 0 || index >= static_cast<int>(arr.size())) {
        world().log().line("o_letter: no letter number " + std::to_string(index));
        return;
    }
    *text += arr[static_cast<std::size_t>(index)];
}

void o_keyboard::typeSpace() {
    if (std::string* text = typedText("o_space")) *text += ' ';
}

void o_keyboard::deleteLast() {
    std::string* text = typedText("o_back");
    if (text && !text->empty()) text->pop_back();
}

// Static, so the OK key can close without looking up its parent. Destroying the keys here spares
// them waiting for their own step check.
void o_keyboard::close(engine::World& world) {
    world.destroyAll<o_keyboard>();
    world.destroyAll<o_k_button>();
}

void o_keyboard::describe(engine::FieldSink& out) const { out.ref("kparent", kparent.id()); }
