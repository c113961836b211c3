#include "engine/platform/sdl/sdl_screen.h"

#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/gfx/colour_key.h"
#include "engine/gfx/sprite.h"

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
    : renderer_(renderer), journal_(journal), log_(log), present_(present) {}

SdlScreen::~SdlScreen() {
    finishWrites();
    if (texture_) SDL_DestroyTexture(texture_);
}

bool SdlScreen::init(Size surface) {
    if (!renderer_ || !SDL_RenderTargetSupported(renderer_)) {
        log_.line("screen: the renderer cannot draw into a render surface");
        return false;
    }
    texture_ = makeTarget(surface.w, surface.h);
    if (!texture_) return false;
    size_ = surface;
    return true;
}

SDL_Texture* SdlScreen::makeTarget(int w, int h) {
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
        return nullptr;
    }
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
    if (!texture_ || (w == size_.w && h == size_.h)) return;
    SDL_Texture* made = makeTarget(w, h);
    if (!made) return;
    if (inFrame_) SDL_SetRenderTarget(renderer_, made);
    SDL_DestroyTexture(texture_);
    texture_ = made;
    size_ = {w, h};
}

void SdlScreen::beginFrame(Colour clear) {
    for (PendingWrite& write : writes_)
        if (--write.framesLeft <= 0) collect(write);
    std::erase_if(writes_, [](const PendingWrite& write) { return !write.thread; });
    if (!texture_) return;
    SDL_SetRenderTarget(renderer_, texture_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    inFrame_ = true;
}

void SdlScreen::endFrame() {
    inFrame_ = false;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!present_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        const Letterbox box = letterbox();
        const SDL_FRect dst{float(box.x), float(box.y), float(box.w), float(box.h)};
        SDL_RenderCopyF(renderer_, texture_, nullptr, &dst);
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

SDL_Surface* SdlScreen::readSurface(int x, int y, int w, int h) {
    if (!texture_) return nullptr;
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
    TargetScope bind(renderer_, texture_);
    auto* dst = static_cast<Uint8*>(image->pixels) + (part.y - y) * image->pitch + (part.x - x) * 4;
    if (!bind.ok() ||
        SDL_RenderReadPixels(renderer_, &part, SDL_PIXELFORMAT_RGBA32, dst, image->pitch) != 0) {
        log_.line("screen: cannot read the render surface: " + sdlError());
        SDL_FreeSurface(image);
        return nullptr;
    }
    return image;
}

SDL_Surface* SdlScreen::readWindow() {
    const Size out = outputSize();
    if (!texture_ || out.w <= 0 || out.h <= 0) {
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
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const Letterbox box = fitSurface(out, size_);
        const SDL_FRect dst{float(box.x), float(box.y), float(box.w), float(box.h)};
        ok = bind.ok() && SDL_RenderCopyF(renderer_, texture_, nullptr, &dst) == 0 &&
             SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->pixels,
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

namespace {

// Encodes `image` (which it frees) as `path`: written aside and renamed into place, so a
// reader (or a crash) never meets half a file. Returns why it failed, or "".
std::string writePng(SDL_Surface* image, const std::string& path) {
    const std::string partial = path + ".part";
    const bool ok = IMG_SavePNG(image, partial.c_str()) == 0;
    SDL_FreeSurface(image);
    if (!ok) {
        const std::string error = IMG_GetError();
        std::remove(partial.c_str());
        return "cannot write " + path + ": " + error;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return "cannot move " + partial + " to " + path;
    }
    return "";
}

}  // namespace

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
    if (!write.thread) return;
    SDL_WaitThread(write.thread, nullptr);
    write.thread = nullptr;
    if (write.job->error.empty())
        journal_.filesWritten.push_back(write.job->path);
    else
        log_.line("screen: " + write.job->error);
}

void SdlScreen::finishWrites() {
    for (PendingWrite& write : writes_) collect(write);
    writes_.clear();
}

bool SdlScreen::saveScreenshot(const std::string& path) { return savePng(readWindow(), path); }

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
    for (PendingWrite& write : writes_)
        if (write.job->path == path) collect(write);
    std::erase_if(writes_, [](const PendingWrite& write) { return !write.thread; });
    auto job = std::make_unique<PngJob>(PngJob{image, path, ""});
    const auto run = [](void* data) {
        auto* png = static_cast<PngJob*>(data);
        png->error = writePng(png->image, png->path);
        return 0;
    };
    SDL_Thread* thread = SDL_CreateThread(run, "png writer", job.get());
    if (!thread) {  // no thread to be had: write it here
        log_.line("screen: no thread for " + path + " (" + sdlError() + "), written in the frame");
        return savePng(image, path);
    }
    writes_.push_back({std::move(job), thread, kWriteFrames});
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
    sprite->addFrame(image, renderer_);
    SDL_FreeSurface(image);
    return sprite->frameCount() == 1 ? std::move(sprite) : nullptr;
}

}  // namespace engine
