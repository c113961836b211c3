#include "engine/platform/sdl/kept_beginning.h"

#include <algorithm>
#include <utility>

#include "engine/gfx/frame_diff.h"
#include "engine/gfx/painter.h"
#include "engine/gfx/target_scope.h"

namespace engine {

KeptBeginning::KeptBeginning(SDL_Renderer* renderer, Painter& painter, CutsExactly cutsExactly)
    : renderer_(renderer), painter_(painter), cutsExactly_(std::move(cutsExactly)) {}

KeptBeginning::~KeptBeginning() { letPictureGo(); }

void KeptBeginning::beginFrame(const Onto& onto, std::vector<DrawCommand> last) {
    // The frame before is compared with only when it was painted onto the same.
    if (lastValid_ && lastOnto_ == onto)
        last_ = std::move(last);
    else
        last_.clear();
    lastValid_ = false;
    onto_ = onto;
    matched_ = 0;
    matching_ = !kept_.empty() && keptOnto_ == onto;
    shownNow_ = false;
}

bool KeptBeginning::takes(const DrawCommand& command) {
    if (matching_ && matched_ < kept_.size() && sameCommand(command, kept_[matched_])) {
        ++matched_;
        return true;
    }
    matching_ = false;
    return false;
}

bool KeptBeginning::standsFor(std::size_t taken) const {
    return !kept_.empty() && matched_ == kept_.size() && taken == matched_;
}

void KeptBeginning::show() {
    const SDL_Rect all{0, 0, onto_.area.w, onto_.area.h};
    SDL_RenderCopy(renderer_, picture_, &all, &onto_.area);
    shownNow_ = true;
    ++shown_;
}

void KeptBeginning::endFrame(const std::vector<DrawCommand>& frame) {
    std::size_t same = 0;
    while (same < last_.size() && same < frame.size() && sameCommand(last_[same], frame[same]))
        ++same;
    // The beginning that has held through the frames counted: the shortest of theirs.
    if (same >= kLeast) {
        steadyLength_ = steadyFrames_ > 0 ? std::min(steadyLength_, same) : same;
        ++steadyFrames_;
    } else {
        steadyFrames_ = 0;
    }
    // A frame not begun by the picture may have let go of the poses and scaled copies it was
    // painted with, which a frame painted as it comes would paint afresh: it stands only
    // for frames running.
    if (!shownNow_) kept_.clear();
    if (!painting_.empty()) {
        // Each band is painted as the frame it ends painted it: a frame begun otherwise
        // ends the painting.
        if (beginsWith(frame, painting_))
            paintBand();
        else
            painting_.clear();
    } else if (steadyFrames_ >= kSteadyFrames && (!shownNow_ || steadyLength_ > kept_.size())) {
        if (worthKeeping(frame, steadyLength_)) startPainting(frame, steadyLength_);
        steadyFrames_ = 0;  // a longer beginning is looked for from here on
    }
    last_.clear();
    lastOnto_ = onto_;
    lastValid_ = true;
}

void KeptBeginning::letPictureGo() {
    if (picture_) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
}

bool KeptBeginning::beginsWith(const std::vector<DrawCommand>& frame,
                               const std::vector<DrawCommand>& first) const {
    return paintingOnto_ == onto_ && frame.size() >= first.size() &&
           std::equal(first.begin(), first.end(), frame.begin(), sameCommand);
}

bool KeptBeginning::worthKeeping(const std::vector<DrawCommand>& frame, std::size_t count) const {
    // The picture is copied as the first command (a background) would be: what it saves is
    // the painting of the others. A window too small to show the area keeps nothing.
    if (onto_.area.w <= 0 || onto_.area.h <= 0) return false;
    double pixels = 0;
    for (std::size_t i = 1; i < count; ++i) {
        SDL_Rect box = Painter::bounds(frame[i], onto_.map);
        if (SDL_IntersectRect(&box, &onto_.area, &box)) pixels += double(box.w) * box.h;
    }
    return pixels >= kLeastShare * double(onto_.area.w) * onto_.area.h;
}

void KeptBeginning::startPainting(const std::vector<DrawCommand>& frame, std::size_t count) {
    kept_.clear();  // the picture is painted over from here on
    painting_.assign(frame.begin(), frame.begin() + std::ptrdiff_t(count));
    paintingOnto_ = onto_;
    bands_ = 1;
    if (std::all_of(painting_.begin(), painting_.end(),
                    [this](const DrawCommand& c) { return cutsExactly_(c, onto_.map); }))
        bands_ = std::max(1, std::min(kBands, onto_.area.h));
    bandsPainted_ = 0;
    paintBand();
}

bool KeptBeginning::makePicture() {
    // Made once and painted over picture after picture: made again each time, it raised a
    // played game's peak of memory by 2 to 3 MiB on llvmpipe.
    const Size size{paintingOnto_.area.w, paintingOnto_.area.h};
    if (picture_ && pictureSize_.w == size.w && pictureSize_.h == size.h) return true;
    letPictureGo();
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 size.w, size.h);
    if (!picture_) return false;
    pictureSize_ = size;
    // Copied one to one over what is there, texel for pixel.
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    return true;
}

void KeptBeginning::paintBand() {
    const SDL_Rect& area = paintingOnto_.area;
    const int top = area.y + area.h * bandsPainted_ / bands_;
    const int bottom = area.y + area.h * (bandsPainted_ + 1) / bands_;
    const SDL_Rect band{area.x, top, area.w, bottom - top};
    if (!makePicture()) {  // frames are painted as they come, as without
        painting_.clear();
        return;
    }
    painter_.flush();  // the frame's last draws go to the window
    {
        TargetScope bind(renderer_, picture_);
        if (!bind.ok()) {
            painting_.clear();
            return;
        }
        // The window laid over the picture with its area's corner on the picture's: the
        // commands land on the very pixels they have in the window. As the window is
        // painted: the frame's colour first (around the background), clipped to the band.
        const SDL_Rect viewport{-area.x, -area.y, paintingOnto_.out.w, paintingOnto_.out.h};
        SDL_RenderSetViewport(renderer_, &viewport);
        SDL_RenderSetClipRect(renderer_, &band);
        painter_.fillAround(&painting_.front(), paintingOnto_.map, band, paintingOnto_.clear);
        for (const DrawCommand& c : painting_) {
            const SDL_Rect box = Painter::bounds(c, paintingOnto_.map);
            if (SDL_HasIntersection(&box, &band)) painter_.paint(c, paintingOnto_.map);
        }
        painter_.flush();  // its batched draws, before the window is bound again
    }
    if (++bandsPainted_ < bands_) return;
    kept_ = std::move(painting_);
    painting_.clear();
    keptOnto_ = paintingOnto_;
}

void KeptBeginning::forget() {
    kept_.clear();
    painting_.clear();
    letPictureGo();
    last_.clear();
    lastValid_ = false;
    steadyFrames_ = 0;
    matching_ = false;
}

}  // namespace engine
