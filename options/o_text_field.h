// o_text_field: the name field of the name and colour screen. It shows its text centred
// on x 400; a tap opens a fresh on-screen keyboard (o_keyboard) that types into it, as
// long as the name phase is not over. Destroying it hands the text over as love_name.
// Built on the common button, so it pops in and clicks like one.
#pragma once

#include <string>

#include "shell/text_fit.h"
#include "ui/Kelu_common_button.h"

// What the field shows before its first tap; it has small letters, so no key types it.
inline constexpr const char* kNamePlaceholder = "His or Her Name";

class o_text_field : public Kelu_common_button {
public:
    ENGINE_KIND(o_text_field)
    o_text_field();
    const char* defaultSprite() const override { return "s_text_field"; }

    // Pops in like every common button and shows the placeholder.
    void onCreate() override;
    // Replaces any keyboard by a fresh one and empties the text; ignored once
    // txt_dismised is set.
    void onReleased() override;
    // The field, then its text in black, centred on x 400 and on the field's y; a text
    // wider than the field is drawn smaller, and cut with "…" below half size.
    void onDraw(engine::Canvas& canvas) override;
    // Stores the text in love_name.
    void onDestroy() override;
    void describe(engine::FieldSink& out) const override;

    std::string myTXT;

private:
    TextFit fit_{"the name field"};
};
