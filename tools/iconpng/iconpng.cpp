// iconpng: rasterizes the game's SVG icon into a square PNG at build time, with the
// same SVG renderer the game draws its art with.
//
//   iconpng <icon.svg> <size> <out.png>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: iconpng <icon.svg> <size> <out.png>\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "iconpng: %s is no icon size\n", argv[2]);
        return 2;
    }
    SDL_RWops* file = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* image = file ? IMG_LoadSizedSVG_RW(file, size, size) : nullptr;
    if (file) SDL_RWclose(file);
    if (!image) {
        std::fprintf(stderr, "iconpng: cannot read %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    const bool saved = IMG_SavePNG(image, argv[3]) == 0;
    if (!saved) std::fprintf(stderr, "iconpng: cannot write %s: %s\n", argv[3], SDL_GetError());
    SDL_FreeSurface(image);
    return saved ? 0 : 1;
}
