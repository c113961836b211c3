// o_share_button: the wobbling thumbnail of the snapshot of the bloomed flower. The
// flower's Alarm 0 makes it at (150, 1000), gives it the snapshot as its sprite (the
// flower owns that picture) and scales it to 0.2. A press on it marks it; the next
// release anywhere opens the share sheet with "share.png" and the app's store link,
// then saves. A grab of a petal removes it, and it goes with the flower room.
//
// The whole thumbnail is its press area, background included (the snapshot's mask is
// its full rectangle).
#pragma once

#include "engine/core/instance.h"

class o_share_button : public engine::Instance {
public:
    ENGINE_KIND(o_share_button)
    o_share_button();

    // clicked 0, blend white, inc 0.5.
    void onCreate() override;
    // The wobble: the rotation moves by inc, which grows by half each frame and turns
    // back to 0.5 the other way once the rotation reaches 20 either way.
    void onStep() override;
    // Clears clicked on every common button (none then springs back for this press)
    // and marks this one.
    void onPressed() override;
    // If marked: the share (popover at the button, 400 x 600; "share.png"; the store
    // link), the log line "share poszedl", the save file, and the mark cleared.
    void onGlobalReleased() override;
    void describe(engine::FieldSink& out) const override;

    int clicked = 0;
    double inc = 0.5;  // degrees per frame, signed
};

// The link shared with the picture: the app's store web page.
std::string share_link();
