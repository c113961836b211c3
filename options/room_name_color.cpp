#include "options/room_name_color.h"

#include "options/o_options_controler.h"
#include "ui/o_facebook_button.h"
#include "ui/o_publisher_button.h"
#include "ui/o_rate_button.h"

void populate_name_color(engine::World& world) {
    world.create<o_options_controler>(0, 0);
    // The store and social links stand below the keyboard and the swatches.
    world.create<o_publisher_button>(0, 0);
    world.create<o_facebook_button>(0, 0);
    world.create<o_rate_button>(0, 0);
}
