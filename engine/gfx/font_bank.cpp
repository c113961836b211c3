/*
 * Keeps opened fonts by name and opens missing ones on first request from the font directory.
 * Names that failed are remembered, so a missing file is tried and logged once rather than at
 * every lookup.
 */
#include "engine/gfx/font_bank.h"

#include <SDL_ttf.h>

#include "engine/core/log.h"

namespace engine {

FontBank::FontBank(std::string fontDir, Log& log) : dir_(std::move(fontDir)), log_(log) {
    // TTF_Init counts its callers, so every bank may take and release its own share.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        log_.line(std::string("fonts: cannot start the font renderer: ") + TTF_GetError());
}

FontBank::~FontBank() {
    // Fonts must be closed before TTF_Quit may shut the library down.
    for (auto& [name, font] : fonts_) TTF_CloseFont(font);
    if (ttfReady_) TTF_Quit();
}

bool FontBank::loadFont(const std::string& name, const std::string& file, int pointSize) {
    if (!ttfReady_) return false;
    if (pointSize <= 0) {
        log_.line("fonts: " + name + ": point size " + std::to_string(pointSize) +
                  " is not usable");
        return false;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
    if (!font) {
        log_.line("fonts: cannot open " + file + ": " + TTF_GetError());
        return false;
    }
    // The old font is closed only once the new one is open, so a failed reload keeps it. Pointers
    // find gave out for this name become invalid here.
    if (const auto it = fonts_.find(name); it != fonts_.end()) TTF_CloseFont(it->second);
    fonts_[name] = font;
    failed_.erase(name);
    // The first font loaded, even through find, answers for the empty name.
    if (default_.empty()) default_ = name;
    return true;
}

TTF_Font* FontBank::find(const std::string& name) {
    const std::string& key = name.empty() ? default_ : name;
    if (key.empty()) return nullptr;
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (failed_.count(key)) return nullptr;
    if (!loadFont(key, dir_ + "/" + key + ".ttf", kDefaultPointSize)) {
        failed_.insert(key);
        return nullptr;
    }
    return fonts_[key];
}

int FontBank::lineHeight(TTF_Font* font) { return font ? TTF_FontLineSkip(font) : 0; }

}  // namespace engine
