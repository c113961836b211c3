// o_back: the backspace key; releasing it removes the last character typed (an empty text stays
// empty).
#pragma once

#include "options/o_k_button.h"

class o_back : public o_k_button {
public:
    ENGINE_KIND(o_back)
    const char* defaultSprite() const override { return "s_key_back"; }
    void onReleased() override;
};
