// The rate checker of one game: created at the first petal; for now it only counts the
// game on the rate tracker.
#pragma once

#include "engine/core/instance.h"

class o_rate_checker : public engine::Instance {
public:
    ENGINE_KIND(o_rate_checker)
    void onCreate() override;
};
