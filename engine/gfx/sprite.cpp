#include "engine/gfx/sprite.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/helpers.h"
#include "engine/core/log.h"
#include "engine/gfx/baked_image.h"
#include "engine/gfx/svg_check.h"

namespace engine {

Sprite::Sprite(std::string name, int width, int height, double originX, double originY)
    : name_(std::move(name)), width_(width), height_(height), originX_(originX), originY_(originY) {
    bounds_ = {0, 0, double(width), double(height)};
}

Sprite::~Sprite() = default;

SharedTexture textureFromPixels(const std::uint8_t* rgba, int w, int h, int pitch,
                                SDL_Renderer* renderer) {
    if (!renderer || w <= 0 || h <= 0) return {};
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture && SDL_UpdateTexture(texture, nullptr, rgba, pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (!texture) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return shareTexture(texture);
}

SharedTexture textureFromBaked(const std::vector<std::uint8_t>& content, SDL_Renderer* renderer,
                               std::string& error) {
    BakedRows rows;
    if (!rows.start(content.data(), content.size(), error)) return {};
    if (!renderer) {
        error = "no renderer";
        return {};
    }
    const int w = rows.width(), h = rows.height();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        error = SDL_GetError();
        return {};
    }
    std::vector<std::uint8_t> band(std::size_t(w) * 4 * std::size_t(std::min(h, kBakedBandRows)));
    for (int top = 0; top < h; top += kBakedBandRows) {
        const int n = std::min(kBakedBandRows, h - top);
        const SDL_Rect rect{0, top, w, n};
        bool loaded = rows.next(band.data(), n, w * 4, error);
        if (loaded && SDL_UpdateTexture(texture, &rect, band.data(), w * 4) != 0) {
            error = SDL_GetError();
            loaded = false;
        }
        if (!loaded) {
            SDL_DestroyTexture(texture);
            return {};
        }
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return shareTexture(texture);
}

namespace {

// Where the build's baked image of the frame whose SVG is `svg` lies.
std::string bakedPathOf(const std::filesystem::path& svg) {
    std::filesystem::path baked = svg;
    return baked.replace_extension(".pxl").string();
}

// The pixels of one frame: the build's baked image when there is a good one, else the SVG
// rasterized now. Notes for the log go to `notes`; false (with the reason) when neither
// could be read.
bool readFrame(const std::filesystem::path& svg, BakedImage& out, std::vector<std::string>& notes,
               std::string& error) {
    const std::string baked = bakedPathOf(svg);
    std::error_code missing;
    if (std::filesystem::exists(baked, missing)) {
        std::string why;
        if (loadBaked(baked, out, why)) return true;
        notes.push_back("sprites: " + why + "; drawing " + svg.string() + " instead");
    }
    return rasterizeSvg(svg.string(), out, error);
}

}  // namespace

bool Sprite::addFrame(SDL_Surface* surface, SDL_Renderer* renderer) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    SDL_LockSurface(rgba);
    const bool made = addFrame(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h,
                               rgba->pitch, renderer);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return made;
}

bool Sprite::addFrame(const std::uint8_t* rgba, int imageW, int imageH, int pitch,
                      SDL_Renderer* renderer) {
    Frame frame;
    const int w = std::min(imageW, width_), h = std::min(imageH, height_);
    const std::size_t bits = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    frame.mask.assign((bits + 63) / 64, 0);
    std::vector<std::uint8_t> solid(static_cast<std::size_t>(std::max(w, 0)));
    int left = width_, top = height_, right = -1, bottom = -1;
    // One pass without branches over each row (a background is a million pixels): the
    // ANDed alphas tell opacity, the ORed differences from the corner uniformity.
    std::uint32_t corner = 0;
    if (w > 0 && h > 0) std::memcpy(&corner, rgba, 4);
    unsigned alphas = 255;
    std::uint32_t differences = 0;
    for (int py = 0; py < h; ++py) {
        const std::uint8_t* row = rgba + std::size_t(py) * std::size_t(pitch);
        for (int px = 0; px < w; ++px) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + px * 4, 4);
            const unsigned a = row[px * 4 + 3];
            alphas &= a;
            differences |= pixel ^ corner;
            // A pixel counts as solid from a quarter of full opacity: soft edges stay out.
            solid[px] = a >= 64;
        }
        int first = 0, last = w - 1;
        while (first < w && !solid[std::size_t(first)]) ++first;
        if (first == w) continue;
        while (!solid[std::size_t(last)]) --last;
        const std::size_t at = std::size_t(py) * std::size_t(width_);
        for (int px = first; px <= last; ++px)
            if (solid[std::size_t(px)])
                frame.mask[(at + std::size_t(px)) / 64] |= std::uint64_t(1)
                                                           << ((at + std::size_t(px)) % 64);
        left = std::min(left, first), right = std::max(right, last);
        top = std::min(top, py), bottom = py;
    }
    const bool full = w == width_ && h == height_;
    frame.opaque = full && alphas == 255;
    frame.uniform = full && differences == 0;
    if (frame.opaque) {
        frame.solid = true;  // every pixel is: no mask needed
        frame.mask = {};
    }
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
        frame.uniformColour = Colour{rgba[0], rgba[1], rgba[2]};
        frame.uniformAlpha = rgba[3];
    } else {
        frame.uniform = false;
    }
    frames_.push_back(std::move(frame));
    if (!renderer) return true;
    frames_.back().hold = textureFromPixels(rgba, imageW, imageH, pitch, renderer);
    return frames_.back().hold != nullptr;
}

void Sprite::addLateFrame(SharedTexture first, std::shared_ptr<LateTexture> late) {
    Frame frame;
    frame.solid = true;
    frame.hold = std::move(first);
    frame.late = std::move(late);
    frames_.push_back(std::move(frame));
    bounds_ = {0, 0, double(width_), double(height_)};
    anySolid_ = true;
}

void Sprite::keepForTexture(int index, BakedImage pixels, SDL_Renderer* renderer, std::string file,
                            const long long* clock, const SpriteBank* bank) {
    if (index < 0 || index >= frameCount() || !renderer) return;
    renderer_ = renderer;
    clock_ = clock;
    bank_ = bank;
    Frame& f = frames_[static_cast<std::size_t>(index)];
    f.waiting = std::move(pixels);
    f.file = std::move(file);
}

const SharedTexture& Sprite::texture(int index) const {
    static const SharedTexture none;
    if (frames_.empty()) return none;
    const Frame& f = frame(index);
    if (f.late && f.late->texture) {
        f.hold = f.late->texture;
        f.late.reset();
    }
    if (clock_) f.lastDrawn = *clock_;
    if (!f.hold && f.waiting.rgba.empty() && !f.file.empty() && renderer_) {
        // A large image let go while it was not drawn: its pixels again, from its file.
        if (bank_) bank_->letUndrawnLargeGo();
        // Straight from the baked image into the texture: a background's whole pixels
        // (3.9 MiB) are never held beside it. Else (no good baked image) as at load.
        std::vector<std::uint8_t> content;
        std::string error;
        if (readBakedContent(bakedPathOf(f.file), content, error))
            f.hold = textureFromBaked(content, renderer_, error);
        std::vector<std::string> notes;
        if (!f.hold && !readFrame(f.file, f.waiting, notes, error)) f.waiting = BakedImage{};
    }
    if (!f.hold && !f.waiting.rgba.empty() && bank_ && bank_->sharesTextures() && shareOneTexture())
        return f.hold;
    if (!f.hold && !f.waiting.rgba.empty()) {
        // Tried once: the pixels go whether or not the texture could be made.
        f.hold = textureFromPixels(f.waiting.rgba.data(), f.waiting.w, f.waiting.h, f.waiting.w * 4,
                                   renderer_);
        f.waiting = BakedImage{};
    }
    return f.hold;
}

namespace {

// Transparent texels between the frames of a shared texture: smoothing reads half a texel
// beyond an image's edge, and a turned image at a small scale a little more.
constexpr int kSharedGap = 2;

// Whether every pixel on the edges of `image` (RGBA) is fully transparent.
bool clearEdges(const BakedImage& image) {
    const auto alphaAt = [&image](int x, int y) {
        return image.rgba[(std::size_t(y) * std::size_t(image.w) + std::size_t(x)) * 4 + 3];
    };
    for (int x = 0; x < image.w; ++x)
        if (alphaAt(x, 0) || alphaAt(x, image.h - 1)) return false;
    for (int y = 0; y < image.h; ++y)
        if (alphaAt(0, y) || alphaAt(image.w - 1, y)) return false;
    return true;
}

}  // namespace

bool Sprite::shareOneTexture() const {
    if (frames_.size() < 2 || !renderer_ ||
        std::size_t(width_) * std::size_t(height_) * 4 >= SpriteBank::kLargeBytes)
        return false;
    for (const Frame& f : frames_)
        if (f.hold || f.late || f.waiting.w != width_ || f.waiting.h != height_ ||
            f.waiting.rgba.size() != std::size_t(width_) * std::size_t(height_) * 4 ||
            !clearEdges(f.waiting))
            return false;
    // As many frames to a row as the renderer's widest texture holds.
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    const int widest = known && info.max_texture_width > 0 ? info.max_texture_width : 4096;
    const int highest = known && info.max_texture_height > 0 ? info.max_texture_height : 4096;
    const int count = frameCount();
    const int perRow = std::clamp((widest + kSharedGap) / (width_ + kSharedGap), 1, count);
    const int rows = (count + perRow - 1) / perRow;
    const int w = perRow * (width_ + kSharedGap) - kSharedGap;
    const int h = rows * (height_ + kSharedGap) - kSharedGap;
    if (w > widest || h > highest) return false;
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4, 0);
    std::vector<TextureRegion> regions;
    for (int k = 0; k < count; ++k) {
        const TextureRegion r{(k % perRow) * (width_ + kSharedGap),
                              (k / perRow) * (height_ + kSharedGap), width_, height_};
        const BakedImage& from = frames_[std::size_t(k)].waiting;
        for (int y = 0; y < height_; ++y)
            std::copy_n(
                from.rgba.data() + std::size_t(y) * std::size_t(width_) * 4,
                std::size_t(width_) * 4,
                pixels.data() + (std::size_t(r.y + y) * std::size_t(w) + std::size_t(r.x)) * 4);
        regions.push_back(r);
    }
    SharedTexture shared = textureFromPixels(pixels.data(), w, h, w * 4, renderer_);
    if (!shared) return false;  // each frame makes its own, as without sharing
    for (int k = 0; k < count; ++k) {
        const Frame& f = frames_[std::size_t(k)];
        f.hold = shared;
        f.region = regions[std::size_t(k)];
        f.waiting = BakedImage{};
    }
    return true;
}

const TextureRegion& Sprite::region(int index) const {
    static const TextureRegion whole;
    return frames_.empty() ? whole : frame(index).region;
}

bool Sprite::textureWaiting(int index) const {
    return !frames_.empty() && !frame(index).waiting.rgba.empty();
}

const Sprite::Frame& Sprite::frame(int index) const {
    return frames_.at(static_cast<std::size_t>(std::clamp(index, 0, frameCount() - 1)));
}

void Sprite::fillMasks() {
    for (Frame& f : frames_) {
        f.solid = true;
        f.mask = {};  // a picture's worth of ones says no more than the flag
    }
    if (!frames_.empty()) {
        bounds_ = {0, 0, double(width_), double(height_)};
        anySolid_ = true;
    }
}

bool Sprite::solidAt(int frameIndex, double px, double py) const {
    if (frames_.empty() || !(px >= 0) || !(py >= 0) || px >= width_ || py >= height_) return false;
    const Frame& f = frame(frameIndex);
    if (f.solid) return true;
    const auto ix = static_cast<std::size_t>(px), iy = static_cast<std::size_t>(py);
    const std::size_t at = iy * static_cast<std::size_t>(width_) + ix;
    return at / 64 < f.mask.size() && (f.mask[at / 64] >> (at % 64) & 1) != 0;
}

bool checkFrame(const std::string& svgPath, std::string& why) {
    const std::string baked = bakedPathOf(svgPath);
    std::error_code missing;
    std::string problem;
    if (std::filesystem::exists(baked, missing)) {
        if (checkBakedFile(baked, problem)) return true;
        why = "its baked picture is damaged (" + problem + "), and ";
    } else {
        why = "it has no baked picture, and ";
    }
    if (!isWholeXml(svgPath, problem)) {
        why += "the SVG does not parse (" + problem + ")";
        return false;
    }
    BakedImage drawn;
    if (!rasterizeSvg(svgPath, drawn, problem)) {
        why += "SDL_image cannot draw the SVG (" + problem + ")";
        return false;
    }
    for (std::size_t i = 3; i < drawn.rgba.size(); i += 4)
        if (drawn.rgba[i] != 0) {
            why.clear();
            return true;
        }
    why += "the SVG draws nothing";
    return false;
}

// One sprite of the manifest while it loads: its frames' files, then its pixels and the
// sprite made from them (masks and sizes, no textures yet).
struct SpriteBank::Entry {
    std::string name;
    double ox = 0, oy = 0;
    std::filesystem::path folder;
    // The frames' SVGs, 0.svg, 1.svg, ..., named so even where only the baked one is.
    std::vector<std::filesystem::path> files;
    bool framesFound = false;
    std::vector<BakedImage> pixels;  // of the frames in `sprite`, until the sprite keeps them
    std::unique_ptr<Sprite> sprite;
    std::vector<std::string> notes;  // for the log, in order

    // A frame is there when its SVG or its baked picture is: a page's pack leaves out
    // the SVGs that were baked.
    void findFrames() {
        framesFound = true;
        for (int k = 0;; ++k) {
            std::filesystem::path file = folder / (std::to_string(k) + ".svg");
            std::filesystem::path baked = folder / (std::to_string(k) + ".pxl");
            std::error_code missing;
            if (!std::filesystem::exists(file, missing) && !std::filesystem::exists(baked, missing))
                break;
            files.push_back(std::move(file));
        }
    }
    void read() {
        if (!framesFound) findFrames();
        for (std::size_t k = 0; k < files.size(); ++k) {
            BakedImage image;
            std::string error;
            if (!readFrame(files[k], image, notes, error)) {
                notes.push_back("sprites: cannot read " + files[k].string() + ": " + error);
                break;  // the frames after a bad one are not used
            }
            if (!sprite) sprite = std::make_unique<Sprite>(name, image.w, image.h, ox, oy);
            sprite->addFrame(image.rgba.data(), image.w, image.h, image.w * 4, nullptr);
            pixels.push_back(std::move(image));
        }
    }
};

struct SpriteBank::Loading {
    Reading reading = Reading::Ahead;
    std::vector<std::string> notes;  // manifest problems, logged first
    std::vector<Entry> entries;
    Helpers helpers;
    std::atomic<std::size_t> next{0};
    // Read on first use: the entries not read yet, by name, and what keeps them.
    std::map<std::string, std::size_t> waiting;
    SDL_Renderer* renderer = nullptr;
    Log* log = nullptr;

    ~Loading() { join(); }
    void join() { helpers.join(); }
    // Reads entries until none is left; run on every worker.
    void work() {
        for (std::size_t j; (j = next.fetch_add(1)) < entries.size();) entries[j].read();
    }
};

SpriteBank::SpriteBank() = default;
SpriteBank::~SpriteBank() = default;

void SpriteBank::startLoading(const std::string& assetDir, Reading reading) {
    namespace fs = std::filesystem;
    loading_ = std::make_unique<Loading>();
    Loading& l = *loading_;
    l.reading = reading;
    const fs::path base = fs::path(assetDir) / "sprites";
    std::ifstream manifest(base / "manifest.txt");
    if (!manifest) {
        l.notes.push_back("sprites: no manifest in " + base.string());
        return;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(manifest, line)) {
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        Entry entry;
        if (!(fields >> entry.name)) continue;
        if (!(fields >> entry.ox >> entry.oy)) {
            l.notes.push_back("sprites: manifest line " + std::to_string(lineNumber) +
                              " has no origin");
            continue;
        }
        entry.folder = base / entry.name;
        // Read on first use, a sprite's frames are looked for when it is read.
        if (reading == Reading::Ahead) entry.findFrames();
        l.entries.push_back(std::move(entry));
    }
    if (reading == Reading::OnFirstUse) return;
    // Reading the art is most of start-up and needs no renderer: it runs on all cores
    // (a few at most) while the caller goes on.
    const std::size_t helpers = std::min<std::size_t>({Helpers::cores(), l.entries.size(), 8});
    l.helpers.start(helpers, [&l] { l.work(); });
}

Sprite* SpriteBank::keep(Entry& e, SDL_Renderer* renderer, Log& log) {
    for (const std::string& note : e.notes) log.line(note);
    if (!e.sprite) {
        log.line("sprites: " + e.name + " has no frames");
        return nullptr;
    }
    // The pixels wait in their frames for the textures, made when first drawn.
    for (std::size_t k = 0; k < e.pixels.size(); ++k)
        e.sprite->keepForTexture(int(k), std::move(e.pixels[k]), renderer, e.files[k].string(),
                                 &clock_, this);
    Sprite* kept = e.sprite.get();
    sprites_[e.name] = std::move(e.sprite);
    return kept;
}

int SpriteBank::finishLoading(SDL_Renderer* renderer, Log& log) {
    if (!loading_) return 0;
    for (const std::string& note : loading_->notes) log.line(note);
    if (loading_->reading == Reading::OnFirstUse) {
        Loading& l = *loading_;
        l.renderer = renderer;
        l.log = &log;
        for (std::size_t i = 0; i < l.entries.size(); ++i) l.waiting[l.entries[i].name] = i;
        return int(l.waiting.size());
    }
    std::unique_ptr<Loading> l = std::move(loading_);
    l->join();
    int loaded = 0;
    for (Entry& e : l->entries)
        if (keep(e, renderer, log)) ++loaded;
    return loaded;
}

int SpriteBank::readWaiting() {
    if (!loading_ || !loading_->log) return 0;  // read ahead, or not finished yet
    std::unique_ptr<Loading> l = std::move(loading_);
    int read = 0;
    // In the manifest's order, as a read ahead logs them.
    for (Entry& e : l->entries) {
        if (!l->waiting.count(e.name)) continue;
        e.read();
        keep(e, l->renderer, *l->log);
        ++read;
    }
    return read;
}

namespace {

bool large(const Sprite& sprite) {
    return std::size_t(sprite.width()) * std::size_t(sprite.height()) * 4 >=
           SpriteBank::kLargeBytes;
}

}  // namespace

void Sprite::letTextureGo(int index, long long now, long long idle) const {
    const Frame& f = frames_[static_cast<std::size_t>(index)];
    if (!f.file.empty() && f.waiting.rgba.empty() && f.hold && now - f.lastDrawn > idle)
        f.hold.reset();
}

void Sprite::dropWaitingPixels(int index) {
    Frame& f = frames_[static_cast<std::size_t>(index)];
    if (!f.file.empty()) f.waiting = BakedImage{};
}

void SpriteBank::frameDrawn() {
    ++clock_;
    if (clock_ % kIdleFrames != 0) return;
    for (const auto& [name, sprite] : sprites_)
        if (large(*sprite))
            for (int k = 0; k < sprite->frameCount(); ++k)
                sprite->letTextureGo(k, clock_, kIdleFrames);
}

void SpriteBank::letUndrawnLargeGo() const {
    for (const auto& [name, sprite] : sprites_)
        if (large(*sprite))
            for (int k = 0; k < sprite->frameCount(); ++k) sprite->letTextureGo(k, clock_, 0);
    if (largeRead_) largeRead_();
}

int SpriteBank::makeWaitingTextures(Log& log) {
    int made = 0;
    for (const auto& [name, sprite] : sprites_) {
        for (int k = 0; k < sprite->frameCount(); ++k) {
            if (!sprite->textureWaiting(k)) continue;
            if (large(*sprite)) {
                sprite->dropWaitingPixels(k);  // read again when it is first drawn
                continue;
            }
            if (sprite->texture(k))
                ++made;
            else
                log.line("sprites: no texture for " + name + " frame " + std::to_string(k) + ": " +
                         SDL_GetError());
        }
    }
    return made;
}

int SpriteBank::loadAll(const std::string& assetDir, Log& log) {
    startLoading(assetDir);
    return finishLoading(nullptr, log);
}

const Sprite* SpriteBank::find(const std::string& name) {
    if (const auto it = sprites_.find(name); it != sprites_.end()) return it->second.get();
    if (!loading_ || !loading_->log) return nullptr;  // nothing waits to be read
    Loading& l = *loading_;
    const auto waiting = l.waiting.find(name);
    if (waiting == l.waiting.end()) return nullptr;
    Entry& e = l.entries[waiting->second];
    l.waiting.erase(waiting);
    e.read();
    return keep(e, l.renderer, *l.log);
}

Sprite* SpriteBank::add(std::unique_ptr<Sprite> sprite) {
    Sprite* raw = sprite.get();
    if (loading_) loading_->waiting.erase(sprite->name());  // replaced before it was read
    sprites_[sprite->name()] = std::move(sprite);
    return raw;
}

void SpriteBank::remove(const std::string& name) {
    if (loading_) loading_->waiting.erase(name);
    sprites_.erase(name);
}

std::vector<std::string> SpriteBank::names() const {
    std::vector<std::string> out;
    for (const auto& [name, sprite] : sprites_) out.push_back(name);
    if (loading_)
        for (const auto& [name, index] : loading_->waiting) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
