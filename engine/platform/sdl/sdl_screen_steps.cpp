// SdlScreen's keyed captures in steps (see sdl_screen.h): the copy shown at first, and the
// steps that make the whole picture over the frames after.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/gfx/colour_key.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/target_scope.h"
#include "engine/platform/sdl/host.h"
#include "engine/platform/sdl/sdl_screen.h"

namespace engine {

namespace {

// Keys `image` (RGBA32) out of the colour of its bottom-left pixel.
void keyOutCorner(SDL_Surface* image) {
    const auto* corner = static_cast<const Uint8*>(image->pixels) + (image->h - 1) * image->pitch;
    keyOutColour(image, Colour{corner[0], corner[1], corner[2]});
}

}  // namespace

SdlScreen::Capture::~Capture() {
    if (target) SDL_DestroyTexture(target);
    if (picture) SDL_DestroyTexture(picture);
}

std::unique_ptr<Sprite> SdlScreen::captureSurfaceKeyedInSteps(int x, int y, int w, int h,
                                                              const std::string& name,
                                                              double originX, double originY,
                                                              double shownScale) {
    if (!(shownScale > 0 && shownScale < 1))
        return Screen::captureSurfaceKeyedInSteps(x, y, w, h, name, originX, originY, shownScale);
    if (!ready_) return nullptr;
    if (w <= 0 || h <= 0) {
        log_.line("screen: cannot capture an empty rectangle " + std::to_string(w) + "x" +
                  std::to_string(h));
        return nullptr;
    }
    painter_.flush();
    auto capture = std::make_unique<Capture>();
    Capture& c = *capture;
    c.list = list_;
    c.view = view_;
    c.surface = size_;
    c.rect = {x, y, w, h};
    c.frame = frameCount_;
    const SDL_Rect whole{0, 0, size_.w, size_.h};
    c.onSurface = SDL_IntersectRect(&c.rect, &whole, &c.part);
    if (c.onSurface) c.canvas = canvasFor(c.list, view_, c.part);
    // On a GPU renderer the target the picture is painted into becomes its texture, its
    // keyed pixels loaded back into it: one picture's memory less. (A software renderer
    // paints fastest into its own format, which the picture's texture has not.)
    c.keepTarget = !software_ && c.onSurface && SDL_RectEquals(&c.canvas, &c.part) &&
                   SDL_RectEquals(&c.part, &c.rect);

    // The runs of commands each step paints: on a software renderer about
    // kSoftwareStepPixels of the part each (a command's box, and a little for the call),
    // elsewhere all at once.
    const PixelMap onSurface = mapOnto(view_, size_.w, size_.h);
    double pixels = 0;
    for (std::size_t i = 0; i < c.list.commands.size(); ++i) {
        const SDL_Rect box = Painter::bounds(c.list.commands[i], onSurface);
        SDL_Rect reach;
        const double cost = SDL_IntersectRect(&box, &c.part, &reach)
                                ? double(reach.w) * double(reach.h) + 5000.0
                                : 0.0;
        if (software_ && pixels > 0 && pixels + cost > kSoftwareStepPixels) {
            c.runs.push_back(i);
            pixels = 0;
        }
        pixels += cost;
    }
    c.runs.push_back(c.list.commands.size());

    // The copy shown until the picture is whole (keyedSmallCopy), made already, or painted,
    // when it was expected of this very frame as it is now asked.
    const SmallCopy copy = smallCopyOf(w, h, shownScale);
    Expected ahead = std::exchange(expected_, {});
    const bool asExpected = ahead.frame == frameCount_ && SDL_RectEquals(&ahead.rect, &c.rect) &&
                            ahead.copy == copy && ahead.view == view_ && ahead.surface == size_;
    SharedTexture first = asExpected && ahead.keyed
                              ? std::move(ahead.keyed)
                              : keyedSmallCopy(c.rect, c.onSurface ? &c.part : nullptr, copy,
                                               asExpected && ahead.painted);
    if (!first) return nullptr;
    auto late = std::make_shared<LateTexture>();
    c.late = late;
    auto sprite = std::make_unique<Sprite>(name, w, h, originX, originY);
    sprite->addLateFrame(std::move(first), std::move(late));
    captures_.push_back(std::move(capture));
    return sprite;
}

SharedTexture SdlScreen::keyedSmallCopy(SDL_Rect rect, const SDL_Rect* part, SmallCopy copy,
                                        bool painted) {
    const int x = rect.x, y = rect.y, pw = copy.w, ph = copy.h;
    // Its image and target are kept from capture to capture (a game's snapshot is the same
    // size as the last), so that frame does not fault fresh pages in; both are painted
    // over whole each time.
    if (smallImage_ && (smallImage_->w != pw || smallImage_->h != ph)) {
        SDL_FreeSurface(smallImage_);
        smallImage_ = nullptr;
    }
    if (!smallImage_)
        smallImage_ = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* small = smallImage_;
    if (!small) {
        log_.line("screen: cannot make a capture image: " + std::string(SDL_GetError()));
        return nullptr;
    }
    SDL_FillRect(small, nullptr, 0);
    bool read = true;
    if (part) {
        // What lies beyond the surface stays transparent, as in the whole picture.
        const double scale = copy.scale;
        const int left = int(std::floor((part->x - x) * scale));
        const int top = int(std::floor((part->y - y) * scale));
        const int right = std::min(pw, int(std::ceil((part->x + part->w - x) * scale)));
        const int bottom = std::min(ph, int(std::ceil((part->y + part->h - y) * scale)));
        const SDL_Rect into{left, top, right - left, bottom - top};
        if (!shrinkWindow(*part, into, small)) {
            SDL_Texture* target = smallTargetFor(copy);  // kept when `painted`: the same size
            read = target != nullptr;
            if (target) {
                // Read back while still bound: binding a target again costs a browser a
                // wait for its GPU process (it checks the target is complete).
                TargetScope bind(renderer_, target);
                if (!painted) paintSmallCopy(x, y, copy);
                read = readPart(target, {0, 0, pw, ph}, small, 0, 0);
            }
        }
        for (int py = 0; py < ph; ++py) {
            auto* row = static_cast<Uint32*>(small->pixels) + py * (small->pitch / 4);
            for (int px = 0; px < pw; ++px)
                if (px < left || px >= right || py < top || py >= bottom) row[px] = 0;
        }
    }
    if (!read) {
        log_.line("screen: cannot read the render surface: " + std::string(SDL_GetError()));
        return nullptr;
    }
    keyOutCorner(small);
    SharedTexture keyed = textureFromPixels(static_cast<const std::uint8_t*>(small->pixels), pw, ph,
                                            small->pitch, renderer_);
    if (!keyed)
        log_.line("screen: cannot make a texture of a capture: " + std::string(SDL_GetError()));
    return keyed;
}

SdlScreen::SmallCopy SdlScreen::smallCopyOf(int w, int h, double shownScale) const {
    const Letterbox shown = letterbox();
    if (shown.scale > 0 && shown.scale < 1) shownScale *= shown.scale;
    return {std::max(1, int(std::ceil(w * shownScale))),
            std::max(1, int(std::ceil(h * shownScale))), shownScale};
}

SDL_Texture* SdlScreen::smallTargetFor(SmallCopy copy) {
    int tw = 0, th = 0;
    if (smallTarget_ && (SDL_QueryTexture(smallTarget_, nullptr, nullptr, &tw, &th) != 0 ||
                         tw != copy.w || th != copy.h)) {
        SDL_DestroyTexture(smallTarget_);
        smallTarget_ = nullptr;
    }
    if (!smallTarget_) smallTarget_ = makeTarget(copy.w, copy.h, false);
    return smallTarget_;
}

void SdlScreen::paintSmallCopy(int x, int y, SmallCopy copy) {
    SDL_SetRenderDrawColor(renderer_, list_.clear.r, list_.clear.g, list_.clear.b, 255);
    SDL_RenderClear(renderer_);
    PixelMap map = mapOnto(view_, size_.w * copy.scale, size_.h * copy.scale);
    map.offsetX = -x * copy.scale, map.offsetY = -y * copy.scale;
    // What misses the copy costs a GPU's draw calls all the same: left out.
    const SDL_Rect all{0, 0, copy.w, copy.h};
    paintAgain(list_, map, &all);
}

void SdlScreen::expectCapture(int x, int y, int w, int h, double shownScale) {
    expected_ = {};
    if (!(shownScale > 0 && shownScale < 1) || w <= 0 || h <= 0) return;
    expected_.rect = {x, y, w, h};
    expected_.shownScale = shownScale;
    expected_.frame = frameCount_ + 1;
}

void SdlScreen::makeExpectedCopy() {
    Expected& e = expected_;
    if (e.frame != frameCount_ || e.painted || e.keyed || !ready_) return;
    const SDL_Rect whole{0, 0, size_.w, size_.h};
    SDL_Rect part;
    if (!SDL_IntersectRect(&e.rect, &whole, &part)) return;
    e.copy = smallCopyOf(e.rect.w, e.rect.h, e.shownScale);
    e.view = view_;
    e.surface = size_;
    if (software_ && windowHolds_) {
        // The window holds the frame as painted once SDL has run its queue of commands:
        // the copy is shrunk from it, keyed, whole.
        SDL_RenderFlush(renderer_);
        e.keyed = keyedSmallCopy(e.rect, &part, e.copy, false);
        return;
    }
    SDL_Texture* target = smallTargetFor(e.copy);
    if (!target) return;
    TargetScope bind(renderer_, target);
    if (!bind.ok()) return;
    paintSmallCopy(e.rect.x, e.rect.y, e.copy);
    e.painted = true;
}

bool SdlScreen::shrinkWindow(SDL_Rect part, SDL_Rect into, SDL_Surface* small) {
    // Only while the window holds the last frame as painted: a software renderer's window
    // (its pixels stay once presented) between frames, of the size it was painted at (a
    // resized window's pixels are new).
    if (!software_ || !windowHolds_ || into.w <= 0 || into.h <= 0) return false;
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (!window) return false;
    Size now;
    SDL_GetWindowSizeInPixels(window, &now.w, &now.h);
    if (now.w != output_.w || now.h != output_.h) return false;
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown || shown->w != output_.w || shown->h != output_.h ||
        shown->format->BytesPerPixel != 4)
        return false;
    const Letterbox box = fitSurface(output_, size_);
    SDL_Rect from{int(std::lround(box.x + part.x * box.scale)),
                  int(std::lround(box.y + part.y * box.scale)),
                  int(std::lround(part.w * box.scale)), int(std::lround(part.h * box.scale))};
    if (!SDL_IntersectRect(&from, &area_, &from)) return false;
    // Smoothed straight from the window's pixels into a copy of their own format (the
    // only way that scaler takes them), then converted, every pixel opaque.
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, into.w, into.h, 32, shown->format->format);
    if (!copy) return false;
    auto* to = static_cast<Uint8*>(small->pixels) + into.y * small->pitch + into.x * 4;
    const bool made = SDL_SoftStretchLinear(shown, &from, copy, nullptr) == 0 &&
                      SDL_ConvertPixels(into.w, into.h, copy->format->format, copy->pixels,
                                        copy->pitch, SDL_PIXELFORMAT_RGBA32, to, small->pitch) == 0;
    SDL_FreeSurface(copy);
    if (made) makeOpaque(small, into);
    return made;
}

bool SdlScreen::stepCapture(Capture& c) {
    using Phase = Capture::Phase;
    switch (c.phase) {
        case Phase::Paint: {
            // One run of the commands, painted as the frame painted them.
            if (c.onSurface) {
                if (c.step == 0)
                    c.target = makeTarget(c.canvas.w, c.canvas.h, false,
                                          c.keepTarget ? SDL_PIXELFORMAT_RGBA32 : 0);
                const std::size_t first = c.step == 0 ? 0 : c.runs[c.step - 1];
                if (c.target)
                    paintPart(c.target, c.list, c.view, c.surface, c.part, c.canvas, c.step == 0,
                              first, c.runs[c.step]);
            }
            if (++c.step < c.runs.size()) return false;
            c.list.commands.clear();  // its textures may go now
            c.phase = Phase::Bands;
            c.step = 0;
            return false;
        }
        case Phase::Bands: {
            // kRows rows a step: read back, keyed, into the picture and the PNG.
            const std::shared_ptr<LateTexture> late = c.late.lock();
            if ((c.step == 0 && !startBands(c, late != nullptr)) || !doBand(c, late != nullptr)) {
                endBands(c, late, false);
                break;
            }
            if (int(c.step) < c.rect.h) return false;
            endBands(c, late, true);
            break;
        }
        case Phase::Done:
            break;
    }
    return true;
}

bool SdlScreen::startBands(Capture& c, bool forSprite) {
    if (c.onSurface && !c.target) {
        log_.line("screen: cannot read the render surface: " + std::string(SDL_GetError()));
        return false;
    }
    // The key is the picture's bottom-left pixel: transparent black off the surface.
    c.key = Colour{0, 0, 0};
    const SDL_Point corner{c.rect.x, c.rect.y + c.rect.h - 1};
    if (c.onSurface && SDL_PointInRect(&corner, &c.part)) {
        Uint8 pixel[4] = {};
        SDL_Surface* one =
            SDL_CreateRGBSurfaceWithFormatFrom(pixel, 1, 1, 32, 4, SDL_PIXELFORMAT_RGBA32);
        const bool read =
            one &&
            readPart(c.target, {corner.x - c.canvas.x, corner.y - c.canvas.y, 1, 1}, one, 0, 0);
        SDL_FreeSurface(one);
        if (!read) {
            log_.line("screen: cannot read the render surface: " + std::string(SDL_GetError()));
            return false;
        }
        c.key = Colour{pixel[0], pixel[1], pixel[2]};
    }
    if (forSprite && c.keepTarget) {
        c.picture = std::exchange(c.target, nullptr);  // read back and loaded over in place
    } else if (forSprite) {
        c.picture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      c.rect.w, c.rect.h);
        if (!c.picture)
            log_.line("screen: cannot make a texture of a capture: " + std::string(SDL_GetError()));
    }
    c.band.assign(std::size_t(kRows + 2) * std::size_t(c.rect.w) * 4, 0);
    for (PendingWrite& write : writes_) {
        if (write.capture != &c || write.write) continue;
        std::string inFrame;
        std::unique_ptr<PngStream> stream =
            host::startPngStream(c.rect.w, c.rect.h, write.path, inFrame);
        if (!inFrame.empty()) log_.line("screen: " + inFrame + ", written in the frame");
        c.png = stream.get();
        c.pngOpaque = write.opaque;
        write.write = std::move(stream);
    }
    return true;
}

bool SdlScreen::doBand(Capture& c, bool forSprite) {
    const int w = c.rect.w, pitch = w * 4;
    const int top = int(c.step), rows = std::min(kRows, c.rect.h - top);
    // A row each side, so that the keying's edge (which looks at the eight neighbours'
    // colours, never changed by it) is the one the whole picture gets.
    const int above = top > 0 ? 1 : 0, below = top + rows < c.rect.h ? 1 : 0;
    const int lines = above + rows + below;
    std::fill(c.band.begin(), c.band.begin() + std::ptrdiff_t(lines) * pitch, 0);
    if (above) std::copy(c.lastRow.begin(), c.lastRow.end(), c.band.begin());
    // The rows read are those of the surface's part (the rest stays transparent).
    const int from = std::max(c.rect.y + top, c.part.y);
    const int to = std::min(c.rect.y + top + rows + below, c.part.y + c.part.h);
    if (c.onSurface && from < to) {
        SDL_Texture* source = c.target ? c.target : c.picture;
        SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(c.band.data(), w, lines, 32, pitch,
                                                               SDL_PIXELFORMAT_RGBA32);
        const bool read =
            view && source &&
            readPart(source, {c.part.x - c.canvas.x, from - c.canvas.y, c.part.w, to - from}, view,
                     c.part.x - c.rect.x, above + from - (c.rect.y + top));
        SDL_FreeSurface(view);
        if (!read) {
            log_.line("screen: cannot read the render surface: " + std::string(SDL_GetError()));
            return false;
        }
    }
    keyOutColour(c.band.data(), w, lines, pitch, c.key);
    std::uint8_t* first = c.band.data() + std::ptrdiff_t(above) * pitch;
    c.lastRow.assign(first + std::ptrdiff_t(rows - 1) * pitch,
                     first + std::ptrdiff_t(rows) * pitch);
    const SDL_Rect rect{0, top, w, rows};
    if (forSprite && c.picture && SDL_UpdateTexture(c.picture, &rect, first, pitch) != 0) {
        log_.line("screen: cannot make a texture of a capture: " + std::string(SDL_GetError()));
        SDL_DestroyTexture(c.picture);
        c.picture = nullptr;
    }
    if (c.png) {
        // The PNG has the colours (the keying changed only alphas), opaque on the surface.
        SDL_Rect opaque;
        if (SDL_IntersectRect(&c.pngOpaque, &rect, &opaque))
            for (int y = opaque.y; y < opaque.y + opaque.h; ++y) {
                std::uint8_t* row = first + std::ptrdiff_t(y - top) * pitch;
                for (int x = opaque.x; x < opaque.x + opaque.w; ++x) row[x * 4 + 3] = 255;
            }
        c.png->addRows(first, rows, pitch);
    }
    c.step += std::size_t(rows);
    return true;
}

void SdlScreen::endBands(Capture& c, const std::shared_ptr<LateTexture>& late, bool whole) {
    if (whole && late && c.picture) {
        SDL_SetTextureBlendMode(c.picture, SDL_BLENDMODE_BLEND);
        late->texture = shareTexture(std::exchange(c.picture, nullptr));
    }
    for (PendingWrite& write : writes_) {
        if (write.capture != &c) continue;
        write.capture = nullptr;
        const std::string nothing = "nothing to write to " + write.path;
        if (!write.write)
            write.error = nothing;
        else if (whole)
            c.png->end();
        else
            c.png->abandon(nothing);
    }
    c.png = nullptr;
    if (c.target) SDL_DestroyTexture(std::exchange(c.target, nullptr));
    if (c.picture) SDL_DestroyTexture(std::exchange(c.picture, nullptr));
    c.band = {};
    c.lastRow = {};
    c.phase = Capture::Phase::Done;
}

void SdlScreen::advanceCaptures() {
    // The frame a capture is asked in pays for its first copy only: its steps begin with
    // the frame after.
    std::erase_if(captures_, [this](const std::unique_ptr<Capture>& c) {
        return c->frame + 1 < frameCount_ && stepCapture(*c);
    });
}

void SdlScreen::completeCapture(Capture* capture) {
    while (!stepCapture(*capture)) {
    }
    std::erase_if(captures_,
                  [capture](const std::unique_ptr<Capture>& c) { return c.get() == capture; });
}

void SdlScreen::finishCaptures() {
    for (const std::unique_ptr<Capture>& c : captures_)
        while (!stepCapture(*c)) {
        }
    captures_.clear();
}

}  // namespace engine
