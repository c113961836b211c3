// o_ok: the OK key; releasing it closes the keyboard (every keyboard and key) and leaves the text
// as typed.
#pragma once

#include "options/o_k_button.h"

class o_ok : public o_k_button {
public:
    ENGINE_KIND(o_ok)
    const char* defaultSprite() const override { return "s_key_ok"; }
    void onReleased() override;
};
