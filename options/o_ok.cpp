#include "options/o_ok.h"

#include "engine/core/world.h"
#include "options/o_keyboard.h"

void o_ok::onReleased() {
    // OK closes even a keyboard whose field is gone.
    if (o_keyboard* owner = parent.get())
        owner->close();
    else {
        world().destroyAll<o_keyboard>();
        world().destroyAll<o_k_button>();
    }
}
