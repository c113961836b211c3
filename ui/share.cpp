/*
 * Logs the ready line only after the share sheet's init call has returned.
 */
#include "ui/share.h"

#include "engine/platform/platform.h"

void share_init(engine::World& world) {
    world.platform().share().init();
    world.log().line("share: ready");
}
