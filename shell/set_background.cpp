/*
 * Dresses the current room's background layer with a sprite looked up by name; bUpY is read at
 * each call, so a refit shows at the next one.
 */
#include "shell/set_background.h"

#include "engine/gfx/sprite.h"
#include "shell/globals.h"

void set_background(engine::World& world, const std::string& sprite, engine::Colour colour) {
    engine::BackgroundLayer& layer = world.room().background;
    if (layer.name != "Backgrounds") return;  // a room without the layer keeps its look
    layer.sprite = world.sprites().find(sprite);
    layer.htiled = true;
    layer.y = globals(world).bUpY;
    layer.stretch = true;
    layer.blend = colour;
    layer.alpha = 1;
}
