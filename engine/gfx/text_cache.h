// TextCache: rendered lines of text as textures, so a text drawn every frame is
// rendered once and then costs one copy. Lines are rendered white and tinted when
// drawn, so one entry serves every colour and alpha. Least recently used entries go
// first once the cache is full.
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

    TextCache(SDL_Renderer* renderer, std::size_t capacity = 256);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `line` (no '\n') in `font`, known by `fontName`; rendered on first
    // use. Null (logged) when it cannot be rendered. Valid until the next get() or clear().
    const Entry* get(TTF_Font* font, const std::string& fontName, const std::string& line,
                     Log& log);
    // Drops every entry (a font was replaced).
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
    };
    SDL_Renderer* renderer_;
    std::size_t capacity_;
    std::list<Item> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Item>::iterator> index_;
    long long hits_ = 0, misses_ = 0;
};

}  // namespace engine
