// o_letter: a letter key; releasing it types its capital letter.
#pragma once

#include "options/o_k_button.h"

class o_letter : public o_k_button {
public:
    ENGINE_KIND(o_letter)

    // A key like any other; also fills the letter table arr again.
    void onCreate() override;
    // Appends the letter arr[myLetter] to the field's text.
    void onReleased() override;
    // User 0 shows the letter: frame myLetter of s_alphabet, standing still.
    void onUser(int index) override;
    void describe(engine::FieldSink& out) const override;

    int myLetter = 0;  // 0 = A ... 25 = Z
};
