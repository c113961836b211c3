// The cross-promotion overlay. For now it removes itself at once: nothing is fetched
// and nothing is shown.
#pragma once

#include "engine/core/instance.h"

class o_HOUSE_APP : public engine::Instance {
public:
    ENGINE_KIND(o_HOUSE_APP)
    void onCreate() override;
};
