#include "options/o_ok.h"

#include "engine/core/world.h"
#include "options/o_keyboard.h"

void o_ok::onReleased() {
    // OK closes even a keyboard whose field is gone.
    o_keyboard::close(world());
}
