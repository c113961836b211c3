// o_options_controler: runs the name and colour screen. It drops the name field in,
// waits for a name typed and the keyboard closed, flies the field out, drops the colour
// selector in, waits for a pick, flies selector and swatches out and moves on to the
// next room. Every entry into the room makes a new one, which starts over.
#pragma once

#include "engine/core/instance.h"
#include "engine/core/ref.h"
#include "options/o_color_selector.h"
#include "options/o_text_field.h"

class o_options_controler : public engine::Instance {
public:
    ENGINE_KIND(o_options_controler)
    o_options_controler();

    // Creates the name field above the screen, drops it in and clears the three flags.
    void onCreate() override;
    // The four checks of the sequence, in order: name complete, name gone, colour
    // picked, all gone.
    void onStep() override;
    // Keeps the screen's background set.
    void onDraw(engine::Canvas& canvas) override;
    void describe(engine::FieldSink& out) const override;

    engine::Ref<o_text_field> txt;      // the name field
    engine::Ref<o_color_selector> col;  // the colour selector
};
