// o_keyboard: the on-screen keyboard that types into a name field. It darkens the whole
// view with a translucent black block and lays out its keys by kKeyLayout at fixed
// room coordinates (its own position plays no part). It lives until OK, or until the
// next tap on the field replaces it; its keys remove themselves once it is gone.
//
// While it is open the physical keyboard types too: letters (small or capital) give
// the capital, space a blank, Backspace deletes and Enter acts as OK. Both keyboards go
// through the same four routines below; anything the keys cannot type is ignored.
#pragma once

#include <array>

#include "engine/core/instance.h"
#include "engine/core/ref.h"
#include "options/o_text_field.h"

enum class KeyKind { Letter, Back, Space, Ok };

// One key of the layout: what it is, its letter (letter keys only) and its top-left.
struct KeySlot {
    KeyKind kind;
    char letter;
    double x, y;
};

// Every key in creation order: QWERTY rows 95 apart from y 740, keys 78 apart (60 wide
// plus an 18 gap), each row indented a little more; backspace ends the third row and
// space and OK share the fourth.
inline constexpr std::array<KeySlot, 29> kKeyLayout{{
    {KeyKind::Letter, 'Q', 18, 740},  {KeyKind::Letter, 'W', 96, 740},
    {KeyKind::Letter, 'E', 174, 740}, {KeyKind::Letter, 'R', 252, 740},
    {KeyKind::Letter, 'T', 330, 740}, {KeyKind::Letter, 'Y', 408, 740},
    {KeyKind::Letter, 'U', 486, 740}, {KeyKind::Letter, 'I', 564, 740},
    {KeyKind::Letter, 'O', 642, 740}, {KeyKind::Letter, 'P', 720, 740},
    {KeyKind::Letter, 'A', 48, 835},  {KeyKind::Letter, 'S', 126, 835},
    {KeyKind::Letter, 'D', 204, 835}, {KeyKind::Letter, 'F', 282, 835},
    {KeyKind::Letter, 'G', 360, 835}, {KeyKind::Letter, 'H', 438, 835},
    {KeyKind::Letter, 'J', 516, 835}, {KeyKind::Letter, 'K', 594, 835},
    {KeyKind::Letter, 'L', 672, 835}, {KeyKind::Letter, 'Z', 126, 930},
    {KeyKind::Letter, 'X', 204, 930}, {KeyKind::Letter, 'C', 282, 930},
    {KeyKind::Letter, 'V', 360, 930}, {KeyKind::Letter, 'B', 438, 930},
    {KeyKind::Letter, 'N', 516, 930}, {KeyKind::Letter, 'M', 594, 930},
    {KeyKind::Back, 0, 672, 930},     {KeyKind::Space, 0, 128, 1025},
    {KeyKind::Ok, 0, 424, 1025},
}};

class o_keyboard : public engine::Instance {
public:
    ENGINE_KIND(o_keyboard)
    o_keyboard();

    // Creates every key of kKeyLayout and makes this keyboard their parent.
    void onCreate() override;
    // The dimming block over the whole view; the keyboard draws nothing else.
    void onDraw(engine::Canvas& canvas) override;
    // Physical keys: Backspace deletes, Enter closes as OK does.
    void onKey(engine::Key key) override;
    // Typed text: each letter and blank is typed as its key would; the rest is ignored.
    void onText(const std::string& text) override;
    // An open keyboard takes typed text, so letters never act as commands meanwhile.
    bool takesText() const override { return true; }
    void describe(engine::FieldSink& out) const override;

    // Appends letter arr[index] (0 = A ... 25 = Z) to the field's text.
    void typeLetter(int index);
    // Appends a blank.
    void typeSpace();
    // Removes the last character; an empty text stays empty.
    void deleteLast();
    // Destroys every keyboard and every key button; the text stays as typed.
    static void close(engine::World& world);

    engine::Ref<o_text_field> kparent;  // the field the keys type into; set by the field

private:
    // myTXT of the field, or null (logged, naming `by`) when the field is gone.
    std::string* typedText(const char* by);
};
