// TextCache: rendered lines of text as textures, so a text drawn every frame is
// rendered once and then costs one copy. Lines are rendered white and tinted when
// drawn, so one entry serves every colour and alpha. Least recently used entries go
// first once the cache is full. A line that cannot become a texture (wider than the
// renderer allows, say) is remembered as such: it is logged once, not every frame.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/gfx/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

class TextCache {
public:
    struct Entry {
        int w = 0, h = 0;
        SharedTexture hold;  // shared with draw lists that still draw it
    };

    // `maxSide` is the largest texture side to make, 0 for the renderer's own limit.
    TextCache(SDL_Renderer* renderer, std::size_t capacity = 256, int maxSide = 0);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `line` (no '\n') in `font`, known by `fontName`; rendered on first
    // use. Null when it cannot be rendered (logged the first time). Valid until the next
    // get() or clear().
    const Entry* get(TTF_Font* font, const std::string& fontName, const std::string& line,
                     Log& log);
    // Drops every entry, failed ones too (a font was replaced).
    void clear();

    std::size_t size() const { return order_.size(); }
    std::size_t capacity() const { return capacity_; }
    // Lookups answered from the cache, and lines rendered.
    long long hits() const { return hits_; }
    long long misses() const { return misses_; }

private:
    struct Item {
        std::string key;
        Entry entry;
        bool failed = false;  // tried and logged: asked again, it stays null
    };
    const Entry* keep(std::string key, Entry entry, bool failed);

    SDL_Renderer* renderer_;
    std::size_t capacity_;
    int maxSide_;
    std::list<Item> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Item>::iterator> index_;
    long long hits_ = 0, misses_ = 0;
};

}  // namespace engine
