#include "engine/platform/sdl/sdl_screen.h"

#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/colour_key.h"
#include "engine/gfx/sprite.h"
#include "engine/platform/sdl/host.h"
#include "engine/platform/sdl/png_file.h"

namespace engine {

namespace {

std::string sdlError() { return SDL_GetError(); }

// Binds a render target for the life of a scope and restores the previous one.
class TargetScope {
public:
    TargetScope(SDL_Renderer* renderer, SDL_Texture* target)
        : renderer_(renderer), previous_(SDL_GetRenderTarget(renderer)) {
        ok_ = SDL_SetRenderTarget(renderer, target) == 0;
    }
    ~TargetScope() { SDL_SetRenderTarget(renderer_, previous_); }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
    bool ok() const { return ok_; }

private:
    SDL_Renderer* renderer_;
    SDL_Texture* previous_;
    bool ok_ = false;
};

}  // namespace

SdlScreen::SdlScreen(SDL_Renderer* renderer, Journal& journal, Log& log, bool present)
    : renderer_(renderer), journal_(journal), log_(log), painter_(renderer), present_(present) {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return;
    // A software renderer poses every image on every draw: let it keep the still ones.
    // The others draw a list of triangles as cheaply as one image: batch them.
    if (std::strcmp(info.name, "software") == 0)
        painter_.usePoseCache(true);
    else
        painter_.useBatches(true);
}

SdlScreen::~SdlScreen() {
    finishWrites();
    list_.commands.clear();
    painter_.usePoseCache(false);
    if (target_) SDL_DestroyTexture(target_);
    if (picture_) SDL_DestroyTexture(picture_);
}

bool SdlScreen::init(Size surface) {
    if (!renderer_ || !SDL_RenderTargetSupported(renderer_)) {
        log_.line("screen: the renderer cannot draw into a render surface");
        return false;
    }
    // The surface's pixels are made when a frame or a capture first needs them: a window
    // smaller than the surface never draws into them.
    if (!sizeFits(surface.w, surface.h)) return false;
    size_ = surface;
    ready_ = true;
    return true;
}

bool SdlScreen::sizeFits(int w, int h) const {
    // The software renderer reports no limit of its own; a side beyond kMaxSide is a
    // mistake, not a display.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const int maxW =
        info.max_texture_width > 0 ? std::min(info.max_texture_width, kMaxSide) : kMaxSide;
    const int maxH =
        info.max_texture_height > 0 ? std::min(info.max_texture_height, kMaxSide) : kMaxSide;
    if (w <= 0 || h <= 0 || w > maxW || h > maxH) {
        log_.line("screen: a render surface of " + std::to_string(w) + "x" + std::to_string(h) +
                  " is not possible");
        return false;
    }
    return true;
}

SDL_Texture* SdlScreen::makeTarget(int w, int h) {
    if (!sizeFits(w, h)) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        log_.line("screen: cannot make the render surface: " + sdlError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // A new target holds undefined pixels until drawn; start from black.
    TargetScope bind(renderer_, texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return texture;
}

void SdlScreen::resizeSurface(int w, int h) {
    if (!ready_ || (w == size_.w && h == size_.h) || !sizeFits(w, h)) return;
    painter_.flush();
    // The new surface is black: what the frame drew before goes with the old one.
    list_.reset(Colour::black());
    dropPicture();
    if (inFrame_ && direct_) {
        size_ = {w, h};
        startWindow(output_, Colour::black());
        return;
    }
    SDL_Texture* made = nullptr;
    if (target_ || (inFrame_ && !direct_)) {
        made = makeTarget(w, h);
        if (!made) return;
    }
    if (inFrame_) {
        SDL_SetRenderTarget(renderer_, made);
        map_ = mapOnto(view_, w, h);
    }
    if (target_) SDL_DestroyTexture(target_);
    target_ = made;
    size_ = {w, h};
}

PixelMap SdlScreen::windowMap(Size out, SDL_Rect& area) const {
    const Letterbox box = fitSurface(out, size_);
    PixelMap map;
    map.view = view_;
    map.kx = view_.w > 0 ? box.scale * size_.w / view_.w : 0;
    map.ky = view_.h > 0 ? box.scale * size_.h / view_.h : 0;
    map.offsetX = box.x, map.offsetY = box.y;
    const int left = int(std::lround(box.x)), top = int(std::lround(box.y));
    area = {left, top, int(std::lround(box.x + box.w)) - left,
            int(std::lround(box.y + box.h)) - top};
    return map;
}

void SdlScreen::startWindow(Size out, Colour clear) {
    map_ = windowMap(out, area_);
    // Cleared whole to the frame's colour (a clear is cheaper than filling a rectangle);
    // the bars outside the area turn black when the frame ends.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &area_);
}

void SdlScreen::blackBars(Size out) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    const int right = area_.x + area_.w, bottom = area_.y + area_.h;
    const SDL_Rect bars[] = {{0, 0, out.w, area_.y},
                             {0, bottom, out.w, out.h - bottom},
                             {0, area_.y, area_.x, area_.h},
                             {right, area_.y, out.w - right, area_.h}};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
}

void SdlScreen::beginFrame(Colour clear) {
    for (PendingWrite& write : writes_)
        if (--write.framesLeft <= 0) collect(write);
    std::erase_if(writes_, [](const PendingWrite& write) { return !write.write; });
    if (!ready_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    const Size out = outputSize();
    const Letterbox box = fitSurface(out, size_);
    direct_ = box.scale > 0 && (box.scale <= 1 || straightAlways_);
    list_.reset(clear);
    dropPicture();  // the last frame's; a capture of this one makes its own
    inFrame_ = true;
    if (direct_) {
        // No surface to draw into while frames go straight to the window.
        if (target_) SDL_DestroyTexture(target_);
        target_ = nullptr;
        output_ = out;
        startWindow(out, clear);
        return;
    }
    if (!target_) target_ = makeTarget(size_.w, size_.h);
    if (!target_) {
        inFrame_ = false;
        return;
    }
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    map_ = mapOnto(view_, size_.w, size_.h);
}

void SdlScreen::draw(DrawCommand command) {
    if (!inFrame_) return;
    painter_.paint(command, map_);
    list_.commands.push_back(std::move(command));
    replayed_ = false;
}

void SdlScreen::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    painter_.endFrame();
    SDL_SetRenderTarget(renderer_, nullptr);
    if (direct_) blackBars(output_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (!present_) {
        // SDL keeps drawing commands queued until a present; with none to come it would
        // queue every frame of the run (memory, and minutes of work at exit).
        SDL_RenderFlush(renderer_);
        return;
    }
    if (!direct_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const Letterbox box = letterbox();
        const SDL_FRect dst{float(box.x), float(box.y), float(box.w), float(box.h)};
        SDL_RenderCopyF(renderer_, target_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

Size SdlScreen::outputSize() const {
    // The output size query answers for the bound target, so ask with none bound.
    TargetScope unbind(renderer_, nullptr);
    Size out;
    SDL_GetRendererOutputSize(renderer_, &out.w, &out.h);
    return out;
}

Letterbox SdlScreen::letterbox() const { return fitSurface(outputSize(), size_); }

void SdlScreen::paintAgain(const PixelMap& map) {
    if (!painter_.poseCache()) {
        painter_.paintAll(list_, map);
        return;
    }
    // A software renderer samples moving images nearest to keep up with the frame rate;
    // a picture drawn once has the time to be smooth, as the posed images on screen are.
    std::vector<std::pair<SDL_Texture*, SDL_ScaleMode>> sampling;
    for (const DrawCommand& c : list_.commands) {
        SDL_Texture* texture = c.texture.get();
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (!texture || SDL_GetTextureScaleMode(texture, &mode) != 0 || mode == SDL_ScaleModeLinear)
            continue;
        sampling.emplace_back(texture, mode);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    painter_.paintAll(list_, map);
    // Queued draws read a texture's sampling when they run: run them before restoring it.
    SDL_RenderFlush(renderer_);
    for (const auto& [texture, mode] : sampling) SDL_SetTextureScaleMode(texture, mode);
}

void SdlScreen::dropPicture() {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    replayed_ = false;
}

SDL_Texture* SdlScreen::surfacePicture() {
    painter_.flush();  // what the frame under way has drawn so far, into its own target
    if (!picture_) picture_ = makeTarget(size_.w, size_.h);
    if (!picture_ || replayed_) return picture_;
    TargetScope bind(renderer_, picture_);
    if (!bind.ok()) return nullptr;
    SDL_SetRenderDrawColor(renderer_, list_.clear.r, list_.clear.g, list_.clear.b, 255);
    SDL_RenderClear(renderer_);
    paintAgain(mapOnto(view_, size_.w, size_.h));
    replayed_ = true;
    return picture_;
}

SDL_Surface* SdlScreen::readSurface(int x, int y, int w, int h) {
    if (!ready_) return nullptr;
    if (w <= 0 || h <= 0) {
        log_.line("screen: cannot capture an empty rectangle " + std::to_string(w) + "x" +
                  std::to_string(h));
        return nullptr;
    }
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!image) {
        log_.line("screen: cannot make a capture image: " + sdlError());
        return nullptr;
    }
    SDL_FillRect(image, nullptr, 0);
    // Only the part that lies on the surface is read; the rest stays transparent.
    const SDL_Rect want{x, y, w, h}, whole{0, 0, size_.w, size_.h};
    SDL_Rect part;
    if (!SDL_IntersectRect(&want, &whole, &part)) return image;
    SDL_Texture* picture = surfacePicture();
    TargetScope bind(renderer_, picture);
    auto* dst = static_cast<Uint8*>(image->pixels) + (part.y - y) * image->pitch + (part.x - x) * 4;
    if (!picture || !bind.ok() ||
        SDL_RenderReadPixels(renderer_, &part, SDL_PIXELFORMAT_RGBA32, dst, image->pitch) != 0) {
        log_.line("screen: cannot read the render surface: " + sdlError());
        SDL_FreeSurface(image);
        return nullptr;
    }
    return image;
}

SDL_Surface* SdlScreen::readWindow() {
    painter_.flush();
    const Size out = outputSize();
    SDL_Texture* shown = direct_ ? nullptr : target_ ? target_ : surfacePicture();
    if (!ready_ || out.w <= 0 || out.h <= 0 || (!direct_ && !shown)) {
        log_.line("screen: no window to capture");
        return nullptr;
    }
    SDL_Texture* composed = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, out.w, out.h);
    if (!composed) {
        log_.line("screen: cannot compose the window: " + sdlError());
        return nullptr;
    }
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = image != nullptr;
    if (ok) {
        TargetScope bind(renderer_, composed);
        ok = bind.ok();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (direct_) {
            // The frame's commands, drawn again as they were drawn into the window.
            SDL_Rect area;
            const PixelMap map = windowMap(out, area);
            SDL_RenderSetClipRect(renderer_, &area);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, list_.clear.r, list_.clear.g, list_.clear.b, 255);
            SDL_RenderFillRect(renderer_, &area);
            paintAgain(map);
            SDL_RenderSetClipRect(renderer_, nullptr);
        } else {
            const Letterbox box = fitSurface(out, size_);
            const SDL_FRect dst{float(box.x), float(box.y), float(box.w), float(box.h)};
            ok = ok && SDL_RenderCopyF(renderer_, shown, nullptr, &dst) == 0;
        }
        ok = ok && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->pixels,
                                        image->pitch) == 0;
    }
    SDL_DestroyTexture(composed);
    if (!ok) {
        log_.line("screen: cannot read the window: " + sdlError());
        if (image) SDL_FreeSurface(image);
        return nullptr;
    }
    return image;
}

SDL_Surface* SdlScreen::readOutput() {
    if (!ready_) return nullptr;
    painter_.flush();
    const Size out = outputSize();
    if (out.w <= 0 || out.h <= 0) return nullptr;
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!image) return nullptr;
    TargetScope unbind(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->pixels,
                             image->pitch) != 0) {
        SDL_FreeSurface(image);
        return nullptr;
    }
    return image;
}

std::string writePng(SDL_Surface* image, const std::string& path) {
    std::string error = writePngFile(image, path);
    SDL_FreeSurface(image);
    return error;
}

bool SdlScreen::savePng(SDL_Surface* image, const std::string& path) {
    if (!image) return false;
    const std::string error = writePng(image, path);
    if (!error.empty()) {
        log_.line("screen: " + error);
        return false;
    }
    journal_.filesWritten.push_back(path);
    return true;
}

void SdlScreen::collect(PendingWrite& write) {
    if (!write.write) return;
    write.write->wait();
    if (!write.write->finished()) return;  // a host that cannot wait: a later frame
    const std::string error = write.write->error();
    write.write.reset();
    write.failed = !error.empty();
    if (write.failed)
        log_.line("screen: " + error);
    else
        journal_.filesWritten.push_back(write.path);
}

void SdlScreen::finishWrites() {
    for (PendingWrite& write : writes_) collect(write);
    writes_.clear();
}

bool SdlScreen::collectWritesTo(const std::string& path) {
    bool written = true;
    for (PendingWrite& write : writes_)
        if (write.path == path) {
            collect(write);
            written = !write.write && !write.failed;
        }
    std::erase_if(writes_, [](const PendingWrite& write) { return !write.write; });
    return written;
}

bool SdlScreen::finishWriting(const std::string& path) {
    return collectWritesTo(path) && Screen::finishWriting(path);
}

bool SdlScreen::saveScreenshot(const std::string& path) {
    if (host::pngWritesCanWait()) return savePng(readWindow(), path);
    // A page must not stop for the encoding: the next frame that finds it done says so.
    SDL_Surface* image = readWindow();
    return image && startWrite(image, path, 0);
}

bool SdlScreen::saveSurfacePng(int x, int y, int w, int h, const std::string& path) {
    SDL_Surface* image = readSurface(x, y, w, h);
    if (!image) return false;
    // The surface is a picture without holes: blending leaves its alpha a shade below
    // full here and there, which a PNG would keep.
    const SDL_Rect want{x, y, w, h}, whole{0, 0, size_.w, size_.h};
    SDL_Rect part;
    if (SDL_IntersectRect(&want, &whole, &part))
        for (int py = part.y - y; py < part.y - y + part.h; ++py) {
            auto* row = static_cast<Uint8*>(image->pixels) + py * image->pitch;
            for (int px = part.x - x; px < part.x - x + part.w; ++px) row[px * 4 + 3] = 255;
        }
    collectWritesTo(path);  // an earlier write to the same file ends first
    return startWrite(image, path, kWriteFrames);
}

bool SdlScreen::startWrite(SDL_Surface* image, const std::string& path, int frames) {
    std::string whyNot;
    std::unique_ptr<PngWrite> write = host::startPngWrite(image, path, whyNot);
    if (!write) {  // no worker to be had: write it here
        log_.line("screen: no worker for " + path + " (" + whyNot + "), written in the frame");
        return savePng(image, path);
    }
    writes_.push_back({std::move(write), path, frames});
    return true;
}

std::unique_ptr<Sprite> SdlScreen::captureSurface(int x, int y, int w, int h,
                                                  const std::string& name, double originX,
                                                  double originY) {
    return spriteOf(readSurface(x, y, w, h), name, originX, originY);
}

std::unique_ptr<Sprite> SdlScreen::captureSurfaceKeyed(int x, int y, int w, int h,
                                                       const std::string& name, double originX,
                                                       double originY) {
    SDL_Surface* image = readSurface(x, y, w, h);
    if (!image) return nullptr;
    const auto* corner = static_cast<const Uint8*>(image->pixels) + (h - 1) * image->pitch;
    keyOutColour(image, Colour{corner[0], corner[1], corner[2]});
    return spriteOf(image, name, originX, originY);
}

std::unique_ptr<Sprite> SdlScreen::spriteOf(SDL_Surface* image, const std::string& name,
                                            double originX, double originY) {
    if (!image) return nullptr;
    auto sprite = std::make_unique<Sprite>(name, image->w, image->h, originX, originY);
    // A capture without its texture would be drawn as nothing: none at all is clearer.
    const bool made = sprite->addFrame(image, renderer_);
    SDL_FreeSurface(image);
    return made ? std::move(sprite) : nullptr;
}

}  // namespace engine
