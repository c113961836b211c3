/*
 * A lookup joins font name and line into a key and finds its item through index_, whose iterators
 * point into the list order_. A hit moves the item to the front; a miss measures, renders and
 * uploads the line, then hands the result, success or failure, to keep(), which stores it and
 * evicts from the back. Both containers must hold the same keys, so they change together.
 */
#include "engine/gfx/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/utf8.h"

namespace engine {

namespace {

// A line as the log quotes it: a long one by its start and its length.
std::string quoted(const std::string& line) {
    constexpr std::size_t kShown = 40;
    const std::vector<std::size_t> starts = utf8Starts(line);
    std::string out = "\"";
    if (starts.size() <= kShown) return out.append(line).append("\"");
    // Cut at the byte where character 41 starts, so no multi-byte character is split.
    out.append(line, 0, starts[kShown]).append("\u2026\" (");
    return out.append(std::to_string(starts.size())).append(" characters)");
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::size_t capacity, int maxSide)
    : renderer_(renderer), capacity_(capacity == 0 ? 1 : capacity), maxSide_(maxSide) {
    SDL_RendererInfo info;
    if (maxSide_ <= 0 && renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        // A side of 0 has no limit (the software renderer's).
        const int w = info.max_texture_width, h = info.max_texture_height;
        // With one side at 0 the other is the limit: 4096 and 0 give 4096. Both at 0 leave 0,
        // which turns off the size check in get().
        maxSide_ = w > 0 && h > 0 ? std::min(w, h) : std::max(w, h);
    }
}

TextCache::~TextCache() { clear(); }

void TextCache::clear() {
    order_.clear();
    index_.clear();
}

const TextCache::Entry* TextCache::keep(std::string key, Entry entry, bool failed) {
    order_.push_front({std::move(key), std::move(entry), failed});
    index_[order_.front().key] = order_.begin();
    // Capacity is at least 1, so the item just added at the front survives and the pointer
    // returned below is valid.
    while (order_.size() > capacity_) {
        Item& last = order_.back();
        // Must come before pop_back(), which destroys the key that `last` refers to.
        index_.erase(last.key);
        order_.pop_back();
    }
    return failed ? nullptr : &order_.front().entry;
}

const TextCache::Entry* TextCache::get(TTF_Font* font, const std::string& fontName,
                                       const std::string& line, Log& log) {
    if (!font || line.empty() || !renderer_) return nullptr;
    std::string key = fontName;
    // Keeps font "a" with line "bc" apart from font "ab" with line "c".
    key += '\0';
    key += line;
    if (const auto it = index_.find(key); it != index_.end()) {
        ++hits_;
        // Splicing relinks the node without copying it, so the iterator held in index_ stays
        // valid.
        order_.splice(order_.begin(), order_, it->second);
        return it->second->failed ? nullptr : &it->second->entry;
    }
    ++misses_;
    // Measured first: a line too wide for any texture is not rendered at all.
    int w = 0, h = 0;
    if (maxSide_ > 0 && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 &&
        (w > maxSide_ || h > maxSide_)) {
        log.line("text: cannot make a texture of " + std::to_string(w) + " x " + std::to_string(h) +
                 " for " + quoted(line) + ": the renderer takes at most " +
                 std::to_string(maxSide_) + " a side");
        return keep(std::move(key), {}, true);
    }
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        log.line("text: cannot render " + quoted(line) + ": " + TTF_GetError());
        return keep(std::move(key), {}, true);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const Entry entry{surface->w, surface->h, shareTexture(texture)};
    SDL_FreeSurface(surface);
    if (!texture) {
        log.line("text: cannot make a texture for " + quoted(line) + ": " + SDL_GetError());
        return keep(std::move(key), {}, true);
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return keep(std::move(key), entry, false);
}

}  // namespace engine
