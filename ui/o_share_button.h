// The share button made from the snapshot of the bloomed flower. For now the kind
// exists so a grab can remove it; nothing creates it yet.
#pragma once

#include "engine/core/instance.h"

class o_share_button : public engine::Instance {
public:
    ENGINE_KIND(o_share_button)
};
