/*
 * Ties a key's picture and its typed letter to one index: o_keyboard sets myLetter, then onUser(0)
 * shows it.
 */
#include "options/o_letter.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "options/o_keyboard.h"
#include "shell/globals.h"

void o_letter::onCreate() {
    o_k_button::onCreate();
    auto& arr = globals(world()).arr;
    // Clearing first keeps arr at 26 entries although every letter key refills it.
    arr.clear();
    for (char c = 'A'; c <= 'Z'; ++c) arr.emplace_back(1, c);
    myLetter = 0;
}

void o_letter::onReleased() {
    if (o_keyboard* owner = keyboard()) owner->typeLetter(myLetter);
}

void o_letter::onUser(int index) {
    if (index != 0) return;
    setSprite("s_alphabet");
    image_index = myLetter;
    image_speed = 0;
}

void o_letter::describe(engine::FieldSink& out) const {
    o_k_button::describe(out);
    out.number("myLetter", myLetter);
}
