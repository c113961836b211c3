// The rate tracker: lives for the whole run and counts the games towards the rating
// question. It has no drawing of its own.
#pragma once

#include "engine/core/instance.h"

class o_rate_init : public engine::Instance {
public:
    ENGINE_KIND(o_rate_init)
    o_rate_init();
    void onCreate() override;
    void describe(engine::FieldSink& out) const override;

    int rate_enabled = 1;
    int rate_count = 0;
};
