#include "options/o_ok.h"

#include "engine/core/world.h"
#include "options/o_keyboard.h"

void o_ok::onReleased() {
    world().destroyAll<o_keyboard>();
    world().destroyAll<o_k_button>();
}
