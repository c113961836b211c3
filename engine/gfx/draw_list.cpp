/*
 * Gives SDL textures shared ownership, destroying each with its last holder, and scales camera
 * views to pixels.
 */
#include "engine/gfx/draw_list.h"

#include <SDL.h>

namespace engine {

void TextureDeleter::operator()(SDL_Texture* texture) const {
    if (texture) SDL_DestroyTexture(texture);
}

SharedTexture shareTexture(SDL_Texture* texture) {
    return texture ? SharedTexture(texture, TextureDeleter{}) : SharedTexture();
}

PixelMap mapOnto(Camera view, double w, double h) {
    PixelMap map;
    map.view = view;
    // An empty view gets scale 0, avoiding a division by zero.
    map.kx = view.w > 0 ? w / view.w : 0;
    map.ky = view.h > 0 ? h / view.h : 0;
    return map;
}

}  // namespace engine
