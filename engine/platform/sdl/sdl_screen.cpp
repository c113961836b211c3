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
#include "engine/gfx/target_scope.h"
#include "engine/platform/sdl/host.h"
#include "engine/platform/sdl/png_file.h"

namespace engine {

namespace {

std::string sdlError() { return SDL_GetError(); }

// Whether one of `rects` reaches into `box` without holding all of it.
bool cutByAny(const SDL_Rect& box, const std::vector<SDL_Rect>& rects) {
    for (const SDL_Rect& r : rects) {
        SDL_Rect both;
        if (SDL_IntersectRect(&box, &r, &both) && !SDL_RectEquals(&both, &box)) return true;
    }
    return false;
}

}  // namespace

SdlScreen::SdlScreen(SDL_Renderer* renderer, Journal& journal, Log& log, bool present)
    : renderer_(renderer), journal_(journal), log_(log), painter_(renderer), present_(present) {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return;
    // A software renderer poses every image on every draw: let it keep the still ones.
    // The others draw a list of triangles as cheaply as one image: batch them; and a
    // background scaled and smoothed costs more than a copy: scale it once.
    if (std::strcmp(info.name, "software") == 0) {
        painter_.usePoseCache(true);
        painter_.landOnWholePixels(true);
        software_ = true;
        incremental_ = true;
    } else {
        painter_.useBatches(true);
        painter_.useScaledCopies(true);
    }
}

SdlScreen::~SdlScreen() {
    finishWrites();
    list_.commands.clear();
    painter_.usePoseCache(false);
    painter_.useScaledCopies(false);
    if (target_) SDL_DestroyTexture(target_);
    if (picture_) SDL_DestroyTexture(picture_);
    if (smallTarget_) SDL_DestroyTexture(smallTarget_);
    if (smallImage_) SDL_FreeSurface(smallImage_);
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

SDL_Texture* SdlScreen::makeTarget(int w, int h, bool black, std::uint32_t format) {
    if (!sizeFits(w, h)) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format ? format : std::uint32_t(SDL_PIXELFORMAT_ARGB8888),
                          SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        log_.line("screen: cannot make the render surface: " + sdlError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (!black) return texture;
    // A new target holds undefined pixels until drawn; start from black.
    TargetScope bind(renderer_, texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return texture;
}

void SdlScreen::resizeSurface(int w, int h) {
    if (!ready_ || (w == size_.w && h == size_.h) || !sizeFits(w, h)) return;
    painter_.flush();
    windowHolds_ = false;
    // The new surface is black: what the frame drew before goes with the old one.
    list_.reset(Colour::black());
    if (keeping_) kept_.forget();  // the frame's map changes under way
    keeping_ = holding_ = false;
    dropPicture();
    whole_ = true;
    if (inFrame_ && direct_) {
        size_ = {w, h};
        startWindow(output_);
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

void SdlScreen::startWindow(Size out) {
    map_ = windowMap(out, area_);
    // Cleared whole to the frame's colour (a clear is cheaper than filling a rectangle);
    // the bars outside the area turn black when the frame ends.
    SDL_RenderSetClipRect(renderer_, nullptr);
    clearDue_ = !incremental_;  // cleared with the first command, unless that covers it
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
    ++frameCount_;
    if (expected_.frame < frameCount_) expected_ = {};  // its capture did not come
    windowHolds_ = false;
    advanceCaptures();
    for (PendingWrite& write : writes_)
        if (--write.framesLeft <= 0) collect(write);
    std::erase_if(writes_, [](const PendingWrite& write) { return write.done; });
    if (!ready_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    const Size out = outputSize();
    const Letterbox box = fitSurface(out, size_);
    const bool wasDirect = direct_;
    direct_ = box.scale > 0 && (box.scale <= 1 || straightAlways_);
    if (incremental_) {
        // The last frame's commands, as the target shows them.
        shown_ = std::move(list_);
        shownPainted_.swap(painted_);
        shownMap_ = map_;
        shownArea_ = direct_ ? area_ : SDL_Rect{0, 0, size_.w, size_.h};
        if (direct_ != wasDirect || (direct_ && (out.w != output_.w || out.h != output_.h)))
            whole_ = true;
    }
    std::vector<DrawCommand> last;
    if (!incremental_) last = std::move(list_.commands);
    list_.reset(clear);
    dropPicture();  // the last frame's; a capture of this one makes its own
    inFrame_ = true;
    keeping_ = direct_ && !incremental_ && keepBeginnings_;
    holding_ = keeping_;
    if (!keeping_) kept_.forget();
    if (direct_) {
        // No surface to draw into while frames go straight to the window.
        if (target_) SDL_DestroyTexture(target_);
        target_ = nullptr;
        output_ = out;
        startWindow(out);
        if (keeping_) kept_.beginFrame({out, area_, map_, clear}, std::move(last));
        return;
    }
    if (!target_) {
        target_ = makeTarget(size_.w, size_.h);
        whole_ = true;
    }
    if (!target_) {
        inFrame_ = false;
        return;
    }
    SDL_SetRenderTarget(renderer_, target_);
    clearDue_ = !incremental_;
    map_ = mapOnto(view_, size_.w, size_.h);
}

void SdlScreen::draw(DrawCommand command) {
    if (!inFrame_) return;
    replayed_ = false;
    if (holding_) {
        if (kept_.takes(command)) {
            list_.commands.push_back(std::move(command));
            return;
        }
        letHeldGo();
    }
    if (!incremental_) paintNow(command);
    list_.commands.push_back(std::move(command));
}

void SdlScreen::paintNow(const DrawCommand& command) {
    if (clearDue_) {
        // On a software renderer a first image that covers the frame (a background) makes
        // the clear needless. A GPU's clear costs nothing and tells it the last frame's
        // pixels need not be read back in (llvmpipe and phones' tiled GPUs do otherwise).
        clearDue_ = false;
        const SDL_Rect all = direct_ ? area_ : SDL_Rect{0, 0, size_.w, size_.h};
        if (!software_ || !painter_.covers(command, map_, all)) clearTarget();
    }
    painter_.paint(command, map_);
}

void SdlScreen::letHeldGo() {
    holding_ = false;
    const std::size_t held = list_.commands.size();
    if (held == 0) return;
    if (!kept_.standsFor(held)) {
        for (std::size_t i = 0; i < held; ++i) paintNow(list_.commands[i]);
        return;
    }
    // The picture replaces the whole area; a GPU is still cleared, for the reason above.
    if (clearDue_ && !software_) clearTarget();
    clearDue_ = false;
    kept_.show();
    // Their poses and scaled copies are still what the picture was painted with.
    for (std::size_t i = 0; i < held; ++i) painter_.keep(list_.commands[i], map_);
}

void SdlScreen::endFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    if (holding_) letHeldGo();
    const bool whole = !incremental_ || whole_;
    if (clearDue_) clearTarget();
    clearDue_ = false;
    if (incremental_) paintFrame();
    if (keeping_) kept_.endFrame(list_.commands);
    keeping_ = false;
    painter_.endFrame();
    SDL_SetRenderTarget(renderer_, nullptr);
    // The bars stay as they are until the frame is painted whole.
    if (direct_ && whole) blackBars(output_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    windowHolds_ = direct_;
    // The copy a capture expects of this frame, made before the present so that the GPU
    // draws it with the frame, not while the capture waits to read it.
    makeExpectedCopy();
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

void SdlScreen::clearTarget() {
    painter_.flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, list_.clear.r, list_.clear.g, list_.clear.b, 255);
    SDL_RenderClear(renderer_);
    if (direct_) SDL_RenderSetClipRect(renderer_, &area_);
}

void SdlScreen::letUnheldTexturesGo() {
    kept_.forget();
    // The last frame's commands are kept only to compare this frame with; painted whole,
    // it needs none of them.
    if (incremental_ && !shown_.commands.empty()) {
        shown_.commands.clear();
        shownPainted_.clear();
        whole_ = true;
    }
    painter_.letUnheldGo();
}

void SdlScreen::targetsLost() {
    kept_.forget();
    painter_.letMadeImagesGo();
    whole_ = true;
}

void SdlScreen::keepStillBeginnings(bool on) {
    keepBeginnings_ = on;
    if (!on) kept_.forget();
}

void SdlScreen::paintChanges(bool on) {
    incremental_ = on && software_;
    whole_ = true;
}

void SdlScreen::paintFrame() {
    const SDL_Rect area = direct_ ? area_ : SDL_Rect{0, 0, size_.w, size_.h};
    painted_.clear();
    painted_.reserve(list_.commands.size());
    for (const DrawCommand& c : list_.commands) {
        SDL_Rect box = Painter::bounds(c, map_);
        if (!SDL_IntersectRect(&box, &area, &box)) box = {};
        const bool posed = painter_.wouldPose(c, map_);
        painted_.push_back({box, posed, posed || painter_.cutsExactly(c, map_)});
    }
    const bool sameMap = shownMap_ == map_ && SDL_RectEquals(&shownArea_, &area);
    std::optional<std::vector<SDL_Rect>> changes;
    if (!whole_ && sameMap)
        changes = FrameDiff::changes(shown_, shownPainted_, list_, painted_, area);
    if (changes && changes->size() > 1) {
        // An image the renderer turns or scales as it draws costs the same in every
        // rectangle it reaches: a few of those in several, and one rectangle is cheaper.
        int again = 0;
        for (const Painted& p : painted_) {
            if (p.posed) continue;
            int reached = 0;
            for (const SDL_Rect& r : *changes) reached += SDL_HasIntersection(&p.box, &r);
            again += std::max(0, reached - 1);
        }
        if (again > 2) {
            SDL_Rect all = changes->front();
            for (const SDL_Rect& r : *changes) SDL_UnionRect(&all, &r, &all);
            if (double(all.w) * all.h > FrameDiff::kMostOfTheArea * double(area.w) * area.h)
                changes.reset();
            else
                changes = std::vector<SDL_Rect>{all};
        }
    }
    // An image that a rectangle would cut where it cannot be cut exactly (past the pose
    // cache's budget, or with the cache off) is painted whole, and so is everything.
    if (changes && std::any_of(painted_.begin(), painted_.end(), [&](const Painted& p) {
            return !p.cutsExactly && cutByAny(p.box, *changes);
        }))
        changes.reset();
    whole_ = false;
    paintedPixels_ = 0;
    paintedNow_.assign(list_.commands.size(), false);
    const auto paintRect = [&](const SDL_Rect& rect) {
        SDL_RenderSetClipRect(renderer_, &rect);
        paintArea(rect);
        for (std::size_t i = 0; i < list_.commands.size(); ++i)
            if (SDL_HasIntersection(&painted_[i].box, &rect)) paintedNow_[i] = true;
        paintedPixels_ += (long long)rect.w * rect.h;
    };
    if (!changes)
        paintRect(area);
    else
        for (const SDL_Rect& rect : *changes) paintRect(rect);
    painter_.flush();
    // What was not painted stays as it was: its poses are still in use.
    for (std::size_t i = 0; i < list_.commands.size(); ++i)
        if (!paintedNow_[i]) painter_.keep(list_.commands[i], map_);
    SDL_RenderSetClipRect(renderer_, direct_ ? &area_ : nullptr);
}

void SdlScreen::paintArea(const SDL_Rect& rect) {
    // Nothing under the last command that covers the rectangle whole shows: painting
    // starts there, and the frame's colour goes down first (around what the first
    // command replaces) only when none covers it.
    std::size_t first = list_.commands.size();
    while (first > 0 && !painter_.covers(list_.commands[first - 1], map_, rect)) --first;
    if (first > 0) {
        --first;
    } else {
        painter_.fillAround(list_.commands.empty() ? nullptr : &list_.commands[0], map_, rect,
                            list_.clear);
    }
    for (std::size_t i = first; i < list_.commands.size(); ++i)
        if (SDL_HasIntersection(&painted_[i].box, &rect)) painter_.paint(list_.commands[i], map_);
}

Size SdlScreen::outputSize() const {
    // The output size query answers for the bound target, so ask with none bound.
    TargetScope unbind(renderer_, nullptr);
    Size out;
    SDL_GetRendererOutputSize(renderer_, &out.w, &out.h);
    return out;
}

Letterbox SdlScreen::letterbox() const { return fitSurface(outputSize(), size_); }

void SdlScreen::paintAgain(const DrawList& list, const PixelMap& map, const SDL_Rect* within,
                           std::size_t first, std::size_t last) {
    if (!painter_.poseCache()) {
        painter_.paintAll(list, map, within, first, last);
        return;
    }
    // A software renderer samples moving images nearest to keep up with the frame rate;
    // a picture drawn once has the time to be smooth, as the posed images on screen are.
    std::vector<std::pair<SDL_Texture*, SDL_ScaleMode>> sampling;
    for (const DrawCommand& c : list.commands) {
        SDL_Texture* texture = c.texture.get();
        SDL_ScaleMode mode = SDL_ScaleModeNearest;
        if (!texture || SDL_GetTextureScaleMode(texture, &mode) != 0 || mode == SDL_ScaleModeLinear)
            continue;
        sampling.emplace_back(texture, mode);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    painter_.paintAll(list, map, within, first, last);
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
    paintAgain(list_, mapOnto(view_, size_.w, size_.h));
    replayed_ = true;
    return picture_;
}

SDL_Rect SdlScreen::canvasFor(const DrawList& list, Camera view, SDL_Rect part) const {
    if (!software_) return part;
    const PixelMap map = mapOnto(view, size_.w, size_.h);
    SDL_Rect canvas = part;
    for (const DrawCommand& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Image || c.flipX || c.flipY ||
            std::fmod(c.angle, 360.0) != 0 || (c.xscale * map.kx == 1 && c.yscale * map.ky == 1))
            continue;
        const SDL_Rect box = Painter::bounds(c, map);
        if (SDL_HasIntersection(&box, &part)) SDL_UnionRect(&canvas, &box, &canvas);
    }
    // A target much larger than the part costs more to make than it saves.
    const double larger = double(canvas.w) * canvas.h / (double(part.w) * part.h);
    return larger <= 3 ? canvas : part;
}

bool SdlScreen::paintPart(SDL_Texture* target, const DrawList& list, Camera view, Size surface,
                          SDL_Rect part, SDL_Rect canvas, bool clear, std::size_t first,
                          std::size_t last) {
    TargetScope bind(renderer_, target);
    if (!bind.ok()) return false;
    // The whole surface laid over the target with the canvas's corner on the target's: the
    // commands land on the very pixels they have on the surface, and only those reaching
    // the part are painted, there.
    const SDL_Rect viewport{-canvas.x, -canvas.y, surface.w, surface.h};
    SDL_RenderSetViewport(renderer_, &viewport);
    SDL_RenderSetClipRect(renderer_, &part);
    const PixelMap map = mapOnto(view, surface.w, surface.h);
    // The part starts as the frame's colour, but for what the first image replaces.
    if (clear)
        painter_.fillAround(first < list.commands.size() ? &list.commands[first] : nullptr, map,
                            part, list.clear);
    paintAgain(list, map, &part, first, last);
    return true;
}

bool SdlScreen::readPart(SDL_Texture* target, SDL_Rect from, SDL_Surface* image, int dx, int dy) {
    TargetScope bind(renderer_, target);
    auto* dst = static_cast<Uint8*>(image->pixels) + dy * image->pitch + dx * 4;
    return bind.ok() &&
           SDL_RenderReadPixels(renderer_, &from, image->format->format, dst, image->pitch) == 0;
}

SDL_Surface* SdlScreen::readSurface(int x, int y, int w, int h) {
    if (!ready_) return nullptr;
    if (w <= 0 || h <= 0) {
        log_.line("screen: cannot capture an empty rectangle " + std::to_string(w) + "x" +
                  std::to_string(h));
        return nullptr;
    }
    painter_.flush();  // what the frame under way has drawn so far, into its own target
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
    const SDL_Rect canvas = canvasFor(list_, view_, part);
    SDL_Texture* target = makeTarget(canvas.w, canvas.h, false);
    const SDL_Rect from{part.x - canvas.x, part.y - canvas.y, part.w, part.h};
    const bool ok = target && paintPart(target, list_, view_, size_, part, canvas, true) &&
                    readPart(target, from, image, part.x - x, part.y - y);
    if (target) SDL_DestroyTexture(target);
    if (!ok) {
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
            paintAgain(list_, map);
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

SDL_Surface* SdlScreen::readOutput() { return readTarget(nullptr, outputSize()); }

SDL_Surface* SdlScreen::readPainted() {
    return direct_ || !target_ ? readOutput() : readTarget(target_, size_);
}

SDL_Surface* SdlScreen::readTarget(SDL_Texture* target, Size out) {
    if (!ready_) return nullptr;
    painter_.flush();
    if (out.w <= 0 || out.h <= 0) return nullptr;
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!image) return nullptr;
    TargetScope bind(renderer_, target);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image->pixels,
                             image->pitch) != 0) {
        SDL_FreeSurface(image);
        return nullptr;
    }
    return image;
}

// The surface is a picture without holes, but blending leaves its alpha a shade below
// full here and there, which a PNG would keep.
void SdlScreen::makeOpaque(SDL_Surface* image, SDL_Rect opaque) {
    for (int py = opaque.y; py < opaque.y + opaque.h; ++py) {
        auto* row = static_cast<Uint8*>(image->pixels) + py * image->pitch;
        for (int px = opaque.x; px < opaque.x + opaque.w; ++px) row[px * 4 + 3] = 255;
    }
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
    if (write.done) return;
    if (write.capture) completeCapture(write.capture);  // hands its pixels over
    if (write.write) {
        write.write->wait();
        if (!write.write->finished()) return;  // a host that cannot wait: a later frame
        write.error = write.write->error();
        write.write.reset();
    }
    write.done = true;
    if (!write.error.empty())
        log_.line("screen: " + write.error);
    else
        journal_.filesWritten.push_back(write.path);
}

void SdlScreen::finishWrites() {
    finishCaptures();
    for (PendingWrite& write : writes_) collect(write);
    writes_.clear();
}

bool SdlScreen::collectWritesTo(const std::string& path) {
    bool written = true;
    for (PendingWrite& write : writes_)
        if (write.path == path) {
            collect(write);
            written = write.done && write.error.empty();
        }
    std::erase_if(writes_, [](const PendingWrite& write) { return write.done; });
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
    if (!ready_) return false;
    collectWritesTo(path);  // an earlier write to the same file ends first
    const SDL_Rect want{x, y, w, h}, whole{0, 0, size_.w, size_.h};
    SDL_Rect opaque{};
    if (SDL_IntersectRect(&want, &whole, &opaque)) opaque.x -= x, opaque.y -= y;
    // A keyed capture in steps of this rectangle, asked for since the last frame, is read
    // back in one of its steps: the PNG is made from its pixels (keying leaves colours be).
    for (const std::unique_ptr<Capture>& c : captures_) {
        const bool same = c->rect.x == x && c->rect.y == y && c->rect.w == w && c->rect.h == h;
        const bool taken = std::any_of(writes_.begin(), writes_.end(), [&c](const PendingWrite& p) {
            return p.capture == c.get();
        });
        if (same && c->frame == frameCount_ && c->step == 0 && !taken) {
            PendingWrite waiting{nullptr, path, kWriteFrames, ""};
            waiting.capture = c.get();
            waiting.opaque = opaque;
            writes_.push_back(std::move(waiting));
            return true;
        }
    }
    SDL_Surface* image = readSurface(x, y, w, h);
    if (!image) return false;
    makeOpaque(image, opaque);
    return startWrite(image, path, kWriteFrames);
}

bool SdlScreen::startWrite(SDL_Surface* image, const std::string& path, int frames) {
    PendingWrite write{nullptr, path, frames, ""};
    if (!startWriting(write, image)) return savePng(image, path);
    writes_.push_back(std::move(write));
    return true;
}

bool SdlScreen::startWriting(PendingWrite& write, SDL_Surface* image) {
    std::string whyNot;
    write.write = host::startPngWrite(image, write.path, whyNot);
    if (write.write) return true;
    // No worker to be had: the caller writes it in the frame.
    log_.line("screen: no worker for " + write.path + " (" + whyNot + "), written in the frame");
    return false;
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
    const bool made = sprite->addFrame(static_cast<const std::uint8_t*>(image->pixels), image->w,
                                       image->h, image->pitch, renderer_);
    SDL_FreeSurface(image);
    return made ? std::move(sprite) : nullptr;
}

}  // namespace engine
