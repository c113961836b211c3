// KeptBeginning: the still beginning of frames painted as their commands come, kept as a
// picture of the window's pixels and copied in its place.
//
// Most of a frame's first commands are the last frame's: the background, the stem, a
// flower at rest, under whatever moves. On a GPU renderer every one of them is blended
// again every frame, and on llvmpipe (or a cheap phone's GPU) that is most of the frame's
// cost. Once a frame's first commands (kLeast or more) have been the same as the frame
// before's for kSteadyFrames frames running (and paint enough, kLeastShare), they are
// painted once more into a picture of the window's letterboxed area, a band of it as
// each of the next kBands frames ends; each frame from then on whose first commands are
// the same again, drawn through the same map onto the same window, copies the picture
// instead of painting them, until one does not. Painted into the picture as into the
// window and copied one to one, they give the same pixels (but where an edge passes
// exactly through a pixel's centre, which a GPU may fill in a window and not in a
// texture: see ScaledCopies).
//
// Painting the picture costs frames a second painting of their beginning, so it waits for
// frames to be steady (a beginning that changes every few frames, a flower being plucked,
// is painted as it comes), and it is spread over frames in bands: on llvmpipe a frame's
// pixels are painted before its present, and a frame that painted the whole picture too
// would be one of the slowest of a game. Bands need commands that give the same pixels
// cut by a clip (the caller's CutsExactly: any on a GPU, posed ones on a software
// renderer); else the picture is painted whole in one frame. A picture is first copied by
// the frame after its last band, so a renderer drawing on threads of its own has the
// time to finish it before it is read.
//
// Commands are told apart by what they paint (sameCommand): a texture whose pixels
// changed in place would not be seen, as for a frame painted only where it changed.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/colour.h"
#include "engine/gfx/draw_list.h"
#include "engine/platform/platform.h"

namespace engine {

class Painter;

class KeptBeginning {
public:
    // Commands the same as the last frame's, first of all, before they are worth a picture.
    static constexpr std::size_t kLeast = 2;
    // Frames running with the same beginning before it is painted into the picture.
    static constexpr int kSteadyFrames = 4;
    // The least the beginning's commands after its first must paint, as a share of the
    // area, for the picture to be worth its copy: on llvmpipe a picture standing for a
    // background and a few small images (a twentieth of the area) cost more than painting
    // them.
    static constexpr double kLeastShare = 0.2;
    // Frames the picture is painted over, a band in each.
    static constexpr int kBands = 4;
    // Whether `command` painted through the map inside a clip that cuts it gives the
    // pixels of its whole painting there.
    using CutsExactly = std::function<bool(const DrawCommand&, const PixelMap&)>;

    // What a frame is painted onto: the picture serves only frames of the same.
    struct Onto {
        Size out;       // the window's pixels
        SDL_Rect area;  // the part painted (letterboxed), clipped to
        PixelMap map;   // room units to pixels
        Colour clear;   // the frame's colour
        bool operator==(const Onto& o) const {
            return out.w == o.out.w && out.h == o.out.h && SDL_RectEquals(&area, &o.area) &&
                   map == o.map && clear == o.clear;
        }
    };

    KeptBeginning(SDL_Renderer* renderer, Painter& painter, CutsExactly cutsExactly);
    ~KeptBeginning();
    KeptBeginning(const KeptBeginning&) = delete;
    KeptBeginning& operator=(const KeptBeginning&) = delete;

    // A frame painted as its commands come begins, onto `onto`; `last` is the frame
    // before's commands (taken).
    void beginFrame(const Onto& onto, std::vector<DrawCommand> last);
    // Whether the frame's next command is the next of the picture's, which then stands for
    // it (the caller does not paint it).
    bool takes(const DrawCommand& command);
    // Whether the picture stands for the frame's first `taken` commands, all of them its own.
    bool standsFor(std::size_t taken) const;
    // Copies the picture into the bound target (the window), over the frame's area.
    void show();
    // The frame (its commands, as painted) ends: counts steady frames, and paints the
    // picture's next band, or its first once the beginning has held for kSteadyFrames.
    // The window is bound.
    void endFrame(const std::vector<DrawCommand>& frame);
    // Lets go of the picture and of its commands and the last frame's (textures nothing
    // else may hold), until frames are steady again: when a frame is painted another way,
    // its map changes under way, or textures are let go.
    void forget();

    // Frames the picture has stood for the beginning of.
    long long shown() const { return shown_; }

private:
    // Whether the first `count` commands of `frame` paint enough to be kept.
    bool worthKeeping(const std::vector<DrawCommand>& frame, std::size_t count) const;
    // Whether `frame` begins with `first`, onto what the picture is painted onto.
    bool beginsWith(const std::vector<DrawCommand>& frame,
                    const std::vector<DrawCommand>& first) const;
    // Starts painting the first `count` commands of `frame` into the picture.
    void startPainting(const std::vector<DrawCommand>& frame, std::size_t count);
    // The picture, made at the size of the area painted; false when it cannot be.
    bool makePicture();
    void paintBand();
    void letPictureGo();

    SDL_Renderer* renderer_;
    Painter& painter_;
    CutsExactly cutsExactly_;
    SDL_Texture* picture_ = nullptr;
    Size pictureSize_{};
    std::vector<DrawCommand> kept_;  // the commands the picture holds, empty when none
    Onto keptOnto_{};
    std::vector<DrawCommand> painting_;  // the commands the picture is being painted with
    Onto paintingOnto_{};
    int bands_ = 1, bandsPainted_ = 0;
    std::vector<DrawCommand> last_;  // the frame before's, to compare this one with
    Onto lastOnto_{}, onto_{};
    bool lastValid_ = false;
    std::size_t steadyLength_ = 0;  // how many first commands have stayed the same
    int steadyFrames_ = 0;          // for how many frames running
    bool matching_ = false;         // the frame under way may still use the picture
    std::size_t matched_ = 0;       // of its commands, the picture's so far
    bool shownNow_ = false;         // the picture stood for its beginning
    long long shown_ = 0;
};

}  // namespace engine
