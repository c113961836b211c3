#include "engine/gfx/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"

namespace engine {

Sprite::Sprite(std::string name, int width, int height, double originX, double originY)
    : name_(std::move(name)), width_(width), height_(height), originX_(originX), originY_(originY) {
    bounds_ = {0, 0, double(width), double(height)};
}

Sprite::~Sprite() = default;

void Sprite::addFrame(SDL_Surface* surface, SDL_Renderer* renderer) {
    Frame frame;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    const int w = std::min(rgba->w, width_), h = std::min(rgba->h, height_);
    frame.mask.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    SDL_LockSurface(rgba);
    int left = width_, top = height_, right = -1, bottom = -1;
    frame.opaque = w == width_ && h == height_;
    frame.uniform = w == width_ && h == height_;
    const auto* corner = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int py = 0; py < h; ++py) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + py * rgba->pitch;
        for (int px = 0; px < w; ++px) {
            frame.opaque = frame.opaque && row[px * 4 + 3] == 255;
            frame.uniform = frame.uniform && std::equal(row + px * 4, row + px * 4 + 4, corner);
            // A pixel counts as solid from a quarter of full opacity: soft edges stay out.
            if (row[px * 4 + 3] >= 64) {
                frame.mask[static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(px)] = 1;
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
        }
    }
    SDL_UnlockSurface(rgba);
    if (right >= 0) {
        const Rect r{double(left), double(top), double(right + 1), double(bottom + 1)};
        if (!anySolid_) {
            bounds_ = r;
            anySolid_ = true;
        } else {
            bounds_.left = std::min(bounds_.left, r.left),
            bounds_.top = std::min(bounds_.top, r.top);
            bounds_.right = std::max(bounds_.right, r.right);
            bounds_.bottom = std::max(bounds_.bottom, r.bottom);
        }
    }
    if (frame.uniform && w > 0 && h > 0) {
        frame.uniformColour = Colour{corner[0], corner[1], corner[2]};
        frame.uniformAlpha = corner[3];
    } else {
        frame.uniform = false;
    }
    if (renderer) {
        frame.hold = shareTexture(SDL_CreateTextureFromSurface(renderer, rgba));
        frame.texture = frame.hold.get();
        if (frame.texture) SDL_SetTextureBlendMode(frame.texture, SDL_BLENDMODE_BLEND);
    }
    SDL_FreeSurface(rgba);
    frames_.push_back(std::move(frame));
}

const Sprite::Frame& Sprite::frame(int index) const {
    return frames_.at(static_cast<std::size_t>(std::clamp(index, 0, frameCount() - 1)));
}

bool Sprite::solidAt(int frameIndex, double px, double py) const {
    if (frames_.empty() || !(px >= 0) || !(py >= 0) || px >= width_ || py >= height_) return false;
    const Frame& f = frame(frameIndex);
    const auto ix = static_cast<std::size_t>(px), iy = static_cast<std::size_t>(py);
    return f.mask[iy * static_cast<std::size_t>(width_) + ix] != 0;
}

namespace {

// One sprite of the manifest and the images of its frames, in frame order.
struct Entry {
    std::string name;
    double ox = 0, oy = 0;
    std::vector<std::filesystem::path> files;
    std::vector<SDL_Surface*> images;  // null where a file could not be read
    std::vector<std::string> errors;
};

// Rasterizing the SVG files is most of start-up; it needs no renderer, so it runs on
// all cores. Textures and masks are made afterwards on the calling thread.
void rasterizeAll(std::vector<Entry>& entries) {
    std::vector<std::pair<Entry*, std::size_t>> jobs;
    for (Entry& e : entries) {
        e.images.assign(e.files.size(), nullptr);
        e.errors.assign(e.files.size(), {});
        for (std::size_t k = 0; k < e.files.size(); ++k) jobs.emplace_back(&e, k);
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t j; (j = next.fetch_add(1)) < jobs.size();) {
            auto& [entry, k] = jobs[j];
            entry->images[k] = IMG_Load(entry->files[k].string().c_str());
            if (!entry->images[k]) entry->errors[k] = IMG_GetError();
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < std::min<std::size_t>({cores, jobs.size(), 8}); ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
}

}  // namespace

int SpriteBank::loadAll(const std::string& assetDir, SDL_Renderer* renderer, Log& log) {
    namespace fs = std::filesystem;
    const fs::path base = fs::path(assetDir) / "sprites";
    std::ifstream manifest(base / "manifest.txt");
    if (!manifest) {
        log.line("sprites: no manifest in " + base.string());
        return 0;
    }
    std::vector<Entry> entries;
    std::string line;
    int lineNumber = 0;
    while (std::getline(manifest, line)) {
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        Entry entry;
        if (!(fields >> entry.name)) continue;
        if (!(fields >> entry.ox >> entry.oy)) {
            log.line("sprites: manifest line " + std::to_string(lineNumber) + " has no origin");
            continue;
        }
        for (int k = 0;; ++k) {
            fs::path file = base / entry.name / (std::to_string(k) + ".svg");
            if (!fs::exists(file)) break;
            entry.files.push_back(std::move(file));
        }
        entries.push_back(std::move(entry));
    }
    rasterizeAll(entries);

    int loaded = 0;
    for (Entry& e : entries) {
        std::unique_ptr<Sprite> sprite;
        bool broken = false;
        for (std::size_t k = 0; k < e.files.size(); ++k) {
            SDL_Surface* surface = e.images[k];
            if (!surface && !broken) {
                log.line("sprites: cannot read " + e.files[k].string() + ": " + e.errors[k]);
                broken = true;  // the frames after a bad one are not used
            }
            if (surface && !broken) {
                if (!sprite)
                    sprite = std::make_unique<Sprite>(e.name, surface->w, surface->h, e.ox, e.oy);
                sprite->addFrame(surface, renderer);
            }
            if (surface) SDL_FreeSurface(surface);
        }
        if (!sprite) {
            log.line("sprites: " + e.name + " has no frames");
            continue;
        }
        sprites_[e.name] = std::move(sprite);
        ++loaded;
    }
    return loaded;
}

const Sprite* SpriteBank::find(const std::string& name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

Sprite* SpriteBank::add(std::unique_ptr<Sprite> sprite) {
    Sprite* raw = sprite.get();
    sprites_[sprite->name()] = std::move(sprite);
    return raw;
}

void SpriteBank::remove(const std::string& name) { sprites_.erase(name); }

std::vector<std::string> SpriteBank::names() const {
    std::vector<std::string> out;
    for (const auto& [name, sprite] : sprites_) out.push_back(name);
    return out;
}

}  // namespace engine
