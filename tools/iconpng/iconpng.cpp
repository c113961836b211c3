// iconpng: rasterizes the game's SVG icon into a square PNG at build time, with the
// same SVG renderer the game draws its art with.
//
//   iconpng <icon.svg> <size> <out.png> [--fill #RRGGBB] [--inset PERCENT]
//
// --fill makes an opaque icon: the square is filled with the colour under the art (a
// home screen that masks icons into circles or rounded squares, or one that shows
// transparency as black, then shows no hole). --inset leaves that share of the size
// free on every side, so that a mask cutting into the edges never reaches the art.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Request {
    const char* svg = nullptr;
    int size = 0;
    const char* out = nullptr;
    bool fill = false;
    Uint8 r = 0, g = 0, b = 0;
    int inset = 0;  // percent of the size on every side
};

bool parseColour(const char* text, Request& request) {
    if (std::strlen(text) != 7 || text[0] != '#') return false;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text + 1, &end, 16);
    if (*end != '\0') return false;
    request.r = Uint8(rgb >> 16);
    request.g = Uint8(rgb >> 8);
    request.b = Uint8(rgb);
    request.fill = true;
    return true;
}

// Fills `request` from the command line; says what is wrong and returns false otherwise.
bool parse(int argc, char** argv, Request& request) {
    if (argc < 4) return false;
    request.svg = argv[1];
    request.size = std::atoi(argv[2]);
    request.out = argv[3];
    if (request.size < 1 || request.size > 4096) {
        std::fprintf(stderr, "iconpng: %s is no icon size\n", argv[2]);
        return false;
    }
    for (int i = 4; i < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--fill" && value && parseColour(value, request)) continue;
        if (option == "--inset" && value) {
            char* end = nullptr;
            const long percent = std::strtol(value, &end, 10);
            if (*end == '\0' && percent >= 0 && percent < 50) {
                request.inset = int(percent);
                continue;
            }
        }
        std::fprintf(stderr, "iconpng: %s %s: not understood\n", option.c_str(),
                     value ? value : "");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Request request;
    if (!parse(argc, argv, request)) {
        std::fprintf(
            stderr,
            "usage: iconpng <icon.svg> <size> <out.png> [--fill #RRGGBB] [--inset PERCENT]\n");
        return 2;
    }
    const int margin = request.size * request.inset / 100;
    const int inner = request.size - 2 * margin;
    SDL_RWops* file = SDL_RWFromFile(request.svg, "rb");
    SDL_Surface* art = file ? IMG_LoadSizedSVG_RW(file, inner, inner) : nullptr;
    if (file) SDL_RWclose(file);
    if (!art) {
        std::fprintf(stderr, "iconpng: cannot read %s: %s\n", request.svg, SDL_GetError());
        return 1;
    }
    SDL_Surface* image = art;
    if (request.fill || margin > 0) {
        // An opaque icon has no alpha channel at all: blending into one leaves the art's
        // soft edges a shade short of opaque.
        image = SDL_CreateRGBSurfaceWithFormat(
            0, request.size, request.size, 32,
            request.fill ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGBA32);
        if (!image) {
            std::fprintf(stderr, "iconpng: %s\n", SDL_GetError());
            SDL_FreeSurface(art);
            return 1;
        }
        const Uint32 under = request.fill
                                 ? SDL_MapRGBA(image->format, request.r, request.g, request.b, 255)
                                 : SDL_MapRGBA(image->format, 0, 0, 0, 0);
        SDL_FillRect(image, nullptr, under);
        SDL_SetSurfaceBlendMode(art, request.fill ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_Rect place{margin, margin, inner, inner};
        SDL_BlitSurface(art, nullptr, image, &place);
        SDL_FreeSurface(art);
    }
    const bool saved = IMG_SavePNG(image, request.out) == 0;
    if (!saved) std::fprintf(stderr, "iconpng: cannot write %s: %s\n", request.out, SDL_GetError());
    SDL_FreeSurface(image);
    return saved ? 0 : 1;
}
