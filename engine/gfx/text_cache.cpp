#include "engine/gfx/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/log.h"

namespace engine {

TextCache::TextCache(SDL_Renderer* renderer, std::size_t capacity)
    : renderer_(renderer), capacity_(capacity == 0 ? 1 : capacity) {}

TextCache::~TextCache() { clear(); }

void TextCache::clear() {
    order_.clear();
    index_.clear();
}

const TextCache::Entry* TextCache::get(TTF_Font* font, const std::string& fontName,
                                       const std::string& line, Log& log) {
    if (!font || line.empty() || !renderer_) return nullptr;
    std::string key = fontName;
    key += '\0';
    key += line;
    if (const auto it = index_.find(key); it != index_.end()) {
        ++hits_;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->entry;
    }
    ++misses_;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        log.line("text: cannot render \"" + line + "\": " + TTF_GetError());
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const Entry entry{surface->w, surface->h, shareTexture(texture)};
    SDL_FreeSurface(surface);
    if (!texture) {
        log.line(std::string("text: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    order_.push_front({std::move(key), entry});
    index_[order_.front().key] = order_.begin();
    while (order_.size() > capacity_) {
        Item& last = order_.back();
        index_.erase(last.key);
        order_.pop_back();
    }
    return &order_.front().entry;
}

}  // namespace engine
