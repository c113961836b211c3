#include "options/o_letter.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "shell/globals.h"

void o_letter::onCreate() {
    o_k_button::onCreate();
    auto& arr = globals(world()).arr;
    arr.clear();
    for (char c = 'A'; c <= 'Z'; ++c) arr.emplace_back(1, c);
    myLetter = 0;
}

void o_letter::onReleased() {
    std::string* text = typedText();
    if (!text) return;
    const auto& arr = globals(world()).arr;
    if (myLetter < 0 || myLetter >= static_cast<int>(arr.size())) {
        world().log().line("o_letter: no letter number " + std::to_string(myLetter));
        return;
    }
    *text += arr[static_cast<std::size_t>(myLetter)];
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
