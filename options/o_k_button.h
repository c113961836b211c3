// o_k_button: what every key of the on-screen keyboard shares. A press highlights this
// key (and only this one) and shows a magnified copy above it until the finger is
// lifted anywhere; the kinds built on it (o_letter, o_back, o_space, o_ok) act in
// their Released handler. A key whose keyboard is gone removes itself.
#pragma once

#include <string>

#include "engine/core/instance.h"
#include "engine/core/ref.h"

class o_keyboard;

class o_k_button : public engine::Instance {
public:
    ENGINE_KIND(o_k_button)
    o_k_button();

    void onCreate() override;
    // Destroys the key once its keyboard no longer exists.
    void onStep() override;
    // Clears every key's highlight, then highlights this one.
    void onPressed() override;
    // Drops this key's highlight if it has one.
    void onGlobalReleased() override;
    // While pressed: the key again at twice its size, centred over it, 170 above.
    void onDrawEnd(engine::Canvas& canvas) override;
    void describe(engine::FieldSink& out) const override;

    int pressed = 0;                 // 1 while this key is held down
    engine::Ref<o_keyboard> parent;  // the keyboard that owns the key

protected:
    // The keyboard this key acts on, or null (logged) when it is gone.
    o_keyboard* keyboard();
};
