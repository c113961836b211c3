// o_rate_init: the rate tracker. Made once at start-up, it lives for the whole run
// (persistent) and holds the rating question's state: whether it may still be asked,
// the games counted towards it, and the question waiting for its answer. It receives
// that answer as a Dialog Result. It has no drawing of its own.
#pragma once

#include "engine/core/instance.h"

// The rating question, word for word.
inline constexpr const char* kRateQuestion =
    "If you like this app please rate us with 5 stars. Thanks!";

class o_rate_init : public engine::Instance {
public:
    ENGINE_KIND(o_rate_init)
    o_rate_init();
    // Persistent and invisible.
    void onCreate() override;
    // The answer to a question: ignored unless one is pending; a stale request id only
    // clears the pending flag; yes switches the prompt off and opens the rate page, no
    // starts the count over; both save.
    void onDialogResult(const engine::AsyncResult& result) override;
    void describe(engine::FieldSink& out) const override;

    int rate_enabled = 1;  // 1 while the question may still be asked
    int rate_count = 0;    // games counted since the last reset
    int dialog_started = 0;
    long long msg = -1;  // request id of the question asked last; -1 before any
};
