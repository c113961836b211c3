// card_raster: turns the promotion cards (SVG) into the PNG pictures the promotion server
// hands out. SDL_image rasterizes the art; its SVG reader draws no text, so every <text>
// element is drawn here with SDL_ttf in the game's font, at its x and baseline y, with
// its font-size, fill and text-anchor (a title too wide for the card is set smaller).
//
// usage: card_raster FONT.ttf OUTPUT_DIR CARD.svg...   (writes OUTPUT_DIR/<card>.png)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The starting values stand in for attributes an element leaves out: size 16, opaque black, and x
// as the left end of the text.
struct TextItem {
    double x = 0, y = 0, size = 16;
    SDL_Color fill{0, 0, 0, 255};
    std::string anchor = "start", text;
};

// Returns an empty string both for a missing attribute and for an empty one. The word boundary
// keeps a search for x from matching the tail of max. The name goes into the pattern as it is, so
// it must hold no regex characters.
std::string attribute(const std::string& tag, const std::string& name) {
    const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(tag, m, pattern) ? m[1].str() : "";
}

// The six digits are read as one number and split by shifts: #F48FB1 gives red 244, green 143 and
// blue 177. A value of another length or without the # leaves 0, which is opaque black.
SDL_Color colour(const std::string& hex) {
    unsigned value = 0;
    if (hex.size() == 7 && hex[0] == '#') std::sscanf(hex.c_str() + 1, "%x", &value);
    return SDL_Color{Uint8(value >> 16), Uint8(value >> 8), Uint8(value), 255};
}

std::vector<TextItem> textItems(const std::string& svg) {
    std::vector<TextItem> items;
    // The content group stops at any '<', so an element with a child such as a tspan is not
    // collected. Matches come in document order, so later text is drawn over earlier text.
    const std::regex element("<text([^>]*)>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::string tag = (*it)[1].str();
        TextItem item;
        // atof stops at the first character that cannot belong to a number, so 24px reads as 24
        // and a missing attribute as 0.
        item.x = std::atof(attribute(tag, "x").c_str());
        item.y = std::atof(attribute(tag, "y").c_str());
        if (const std::string size = attribute(tag, "font-size"); !size.empty())
            item.size = std::atof(size.c_str());
        if (const std::string fill = attribute(tag, "fill"); !fill.empty())
            item.fill = colour(fill);
        if (const std::string anchor = attribute(tag, "text-anchor"); !anchor.empty())
            item.anchor = anchor;
        item.text = (*it)[2].str();
        items.push_back(item);
    }
    return items;
}

// Draws `item` onto `card`; false with the reason on standard error.
bool drawText(SDL_Surface* card, const std::string& fontFile, const TextItem& item) {
    const int room = card->w - 100;
    // Each round opens the font again two sizes smaller until the text fits the room: 40, then 38,
    // then 36. At size 8 the text is drawn even if it is still too wide.
    for (int size = static_cast<int>(item.size); size >= 8; size -= 2) {
        TTF_Font* font = TTF_OpenFont(fontFile.c_str(), size);
        if (!font) {
            std::fprintf(stderr, "card_raster: %s: %s\n", fontFile.c_str(), TTF_GetError());
            return false;
        }
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, item.text.c_str(), item.fill);
        // The ascent must be read before the font is closed; the rendered surface does not need
        // the font any more.
        const int ascent = TTF_FontAscent(font);
        TTF_CloseFont(font);
        if (!text) {
            std::fprintf(stderr, "card_raster: cannot draw '%s': %s\n", item.text.c_str(),
                         TTF_GetError());
            return false;
        }
        if (text->w > room && size > 8) {
            SDL_FreeSurface(text);
            continue;
        }
        // With x 400, anchor middle and a text 301 wide, left becomes 249.5, which the rounding
        // below turns into 250.
        double left = item.x;
        if (item.anchor == "middle") left -= text->w / 2.0;
        if (item.anchor == "end") left -= text->w;
        // A blit places the top edge, but y is the baseline, so the ascent is taken off: baseline
        // 200 with ascent 30 puts the top at 170.
        SDL_Rect at{static_cast<int>(left + 0.5), static_cast<int>(item.y - ascent + 0.5), text->w,
                    text->h};
        SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(text, nullptr, card, &at);
        SDL_FreeSurface(text);
        return true;
    }
    return false;
}

bool rasterize(const std::filesystem::path& svgFile, const std::string& fontFile,
               const std::filesystem::path& outDir) {
    std::ifstream in(svgFile);
    std::stringstream svg;
    svg << in.rdbuf();
    SDL_Surface* art = IMG_Load(svgFile.string().c_str());
    if (!art) {
        std::fprintf(stderr, "card_raster: %s: %s\n", svgFile.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* card = SDL_ConvertSurfaceFormat(art, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(art);
    if (!card) return false;
    bool ok = true;
    // drawText stands before the && so that it still runs after an earlier item failed, and one
    // run reports the trouble of every item.
    for (const TextItem& item : textItems(svg.str())) ok = drawText(card, fontFile, item) && ok;
    const std::filesystem::path out = outDir / (svgFile.stem().string() + ".png");
    // A card with a text missing is not written, so no incomplete picture comes out of this run.
    if (ok && IMG_SavePNG(card, out.string().c_str()) != 0) {
        std::fprintf(stderr, "card_raster: %s: %s\n", out.c_str(), IMG_GetError());
        ok = false;
    }
    SDL_FreeSurface(card);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: card_raster FONT.ttf OUTPUT_DIR CARD.svg...\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[2], error);
    // No SDL subsystem is started, because surfaces in memory need no display.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "card_raster: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    int failed = 0;
    // A card that fails does not stop the ones after it; the count only decides the exit status.
    for (int i = 3; i < argc; ++i) failed += rasterize(argv[i], argv[1], argv[2]) ? 0 : 1;
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return failed == 0 ? 0 : 1;
}
