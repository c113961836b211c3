// o_space: the space key; releasing it types a blank.
#pragma once

#include "options/o_k_button.h"

class o_space : public o_k_button {
public:
    ENGINE_KIND(o_space)
    const char* defaultSprite() const override { return "s_key_space"; }
    void onReleased() override;
};
