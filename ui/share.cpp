#include "ui/share.h"

void share_init(engine::World& world) { world.log().line("share: ready"); }
