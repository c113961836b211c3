// Sprites: images with frames, an origin and a collision mask per frame.
//
// A sprite is loaded from the asset folder: sprites/<name>/0.svg, 1.svg, ... are its
// frames and sprites/manifest.txt gives each sprite's origin ("<name> <ox> <oy>"). The
// build rasterizes every SVG into a baked image next to it (<k>.pxl, baked_image.h),
// which is read instead; an SVG without a good baked image is rasterized at load.
// Masks come from the rasterized alpha, so a hit test follows the drawn shape.
// Textures are made only when a renderer is given; logic-only runs (tests) still get
// sizes and masks. A bank that loads for a renderer keeps each frame's pixels and makes
// its texture the first time it is drawn (or when asked to make them all), so the first
// frame waits only for the textures it shows. Without helper threads to read the art
// while the window opens (a browser's page), each sprite is read the first time it is
// asked for instead, so the first frame also waits only for the art it shows. Large
// images of the bank (a background) are held as textures only while they are drawn: one
// not drawn for kIdleFrames frames lets its texture go, and is read from its file again
// when next drawn (from a baked image, straight into its texture a band of rows at a time);
// one read again first lets go of those not drawn in its frame. Where the
// bank says so (a renderer that batches draws of one texture), the frames of a small
// sprite share one texture, each frame a region of it (SpriteBank::shareTextures).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "engine/gfx/baked_image.h"
#include "engine/gfx/draw_list.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Log;
class SpriteBank;

struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// A frame's picture that arrives after the frame was made (a capture finished over the
// frames after it): the producer sets `texture` once, on the thread that draws.
struct LateTexture {
    SharedTexture texture;
};

class Sprite {
public:
    struct Frame {
        // width * height bits, row by row, 64 to a word: 1 where the image is solid
        std::vector<std::uint64_t> mask;
        bool solid = false;    // every pixel is solid (and no mask is kept)
        bool opaque = false;   // every pixel fully opaque (a background, say)
        bool uniform = false;  // every pixel the same colour and alpha
        Colour uniformColour = Colour::white();
        std::uint8_t uniformAlpha = 255;

    private:
        friend class Sprite;
        // Made on first use from `waiting` (see texture()); shared with draw lists that
        // still draw it.
        mutable SharedTexture hold;
        mutable BakedImage waiting;
        mutable std::shared_ptr<LateTexture> late;  // replaces `hold` once it has a texture
        mutable TextureRegion region;               // where in `hold` the frame lies
        std::string file;                 // where the pixels can be read again, if anywhere
        mutable long long lastDrawn = 0;  // the bank's frame when the texture was last asked for
    };

    Sprite(std::string name, int width, int height, double originX, double originY);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Adds a frame from a surface (not kept); makes a texture when `renderer` is set.
    // False when the frame could not be added or its texture not made.
    bool addFrame(SDL_Surface* surface, SDL_Renderer* renderer);
    // Adds a frame from RGBA pixels (w x h, rows `pitch` bytes apart; not kept): its mask
    // and flags, and its texture when `renderer` is set. False when a texture was asked
    // for and could not be made (the frame is added all the same, with masks only).
    bool addFrame(const std::uint8_t* rgba, int w, int h, int pitch, SDL_Renderer* renderer);
    // Adds a frame that is solid everywhere and drawn from `first` (stretched to the
    // sprite's size) until `late` holds the frame's own texture.
    void addLateFrame(SharedTexture first, std::shared_ptr<LateTexture> late);
    // Keeps `pixels` (the frame's own, as added) for a texture of `renderer` that is made
    // the first time texture(index) is asked for; `file` (a frame's SVG, whose baked image
    // lies beside it) can give them again, `clock` counts the bank's frames.
    void keepForTexture(int index, BakedImage pixels, SDL_Renderer* renderer, std::string file = {},
                        const long long* clock = nullptr, const SpriteBank* bank = nullptr);
    // Frame `index`'s texture, made now from its kept pixels when it has none yet (or the
    // late one, once it has come); null when there is none (no renderer, or it could not
    // be made: SDL_GetError says why).
    const SharedTexture& texture(int index) const;
    // Where in its texture() frame `index` lies (the whole texture unless the frames
    // share one).
    const TextureRegion& region(int index) const;
    // Whether frame `index` still keeps pixels for a texture not made yet.
    bool textureWaiting(int index) const;
    // Lets frame `index`'s texture go when the frame has a file to be read from again and
    // its texture was last asked for more than `idle` frames before `now`.
    void letTextureGo(int index, long long now, long long idle) const;
    // Lets go of the pixels kept for frame `index`'s texture when its file can give them again.
    void dropWaitingPixels(int index);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    double originX() const { return originX_; }
    double originY() const { return originY_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    const Frame& frame(int index) const;
    // The solid part of all frames, in image pixels; the whole image when nothing is solid.
    const Rect& maskBounds() const { return bounds_; }
    // Whether image pixel (px, py) of `frameIndex` is solid.
    bool solidAt(int frameIndex, double px, double py) const;
    // Makes every pixel of every frame solid, whatever its alpha: a picture that is
    // tapped anywhere on its rectangle.
    void fillMasks();

private:
    // Makes one texture of all the frames' kept pixels, side by side with transparent
    // gaps, when the bank asks for it and the frames suit (see SpriteBank::shareTextures);
    // false, with every frame as it was, otherwise.
    bool shareOneTexture() const;

    std::string name_;
    int width_, height_;
    double originX_, originY_;
    std::vector<Frame> frames_;
    SDL_Renderer* renderer_ = nullptr;  // for the textures of kept pixels
    const long long* clock_ = nullptr;  // the bank's frame count
    const SpriteBank* bank_ = nullptr;  // lets its other large images go (see texture())
    Rect bounds_;
    bool anySolid_ = false;
};

// A blending texture of `renderer` holding w x h RGBA pixels (rows `pitch` bytes apart),
// or empty when it cannot be made (SDL_GetError says why).
SharedTexture textureFromPixels(const std::uint8_t* rgba, int w, int h, int pitch,
                                SDL_Renderer* renderer);
// The same from a baked image's content (baked_image.h), decoded straight into the
// texture kBakedBandRows rows at a time, so that its whole pixels are never held; empty
// with the reason in `error` when the content is damaged or no texture can be made.
constexpr int kBakedBandRows = 64;
SharedTexture textureFromBaked(const std::vector<std::uint8_t>& content, SDL_Renderer* renderer,
                               std::string& error);

// Whether the loader gets a picture for the frame whose SVG is `svgPath`, told as
// strictly as an install check needs: its baked image (<k>.pxl) is whole, every code
// read as a decode would, or else the SVG is a whole XML document that SDL_image draws
// with at least one pixel not fully transparent. False with the reason in `why` ("it has
// no baked picture, and the SVG does not parse (line 3: unclosed token)"). Costs a read
// of the baked image's codes; an SVG is drawn only for a frame without a good one.
bool checkFrame(const std::string& svgPath, std::string& why);

// Owns every sprite by name.
class SpriteBank {
public:
    SpriteBank();
    ~SpriteBank();
    SpriteBank(const SpriteBank&) = delete;
    SpriteBank& operator=(const SpriteBank&) = delete;

    // Loads all sprites of `assetDir`/sprites without textures (sizes and masks, for
    // logic); logs and skips what cannot be read. Returns the number of sprites loaded.
    int loadAll(const std::string& assetDir, Log& log);
    // How startLoading() reads the art.
    enum class Reading {
        // All of it on helper threads, while the caller opens its window.
        Ahead,
        // Each sprite the first time find() asks for it, the rest when readWaiting() is
        // called: where there are no helper threads (a browser's page), the first frame
        // then waits only for the art of the first room.
        OnFirstUse,
    };
    // loadAll in two halves: startLoading() begins reading the art; finishLoading()
    // waits for what is read ahead, keeps the pixels for textures of `renderer` made on
    // first use, logs what could not be read and returns the count of sprites (read or
    // waiting to be). `log` must outlive the sprites that wait.
    void startLoading(const std::string& assetDir, Reading reading = Reading::Ahead);
    int finishLoading(SDL_Renderer* renderer, Log& log);
    // Reads every sprite still waiting to be asked for; returns how many it read.
    int readWaiting();
    // Makes the textures not drawn yet (once the first frame is up, say), so a room seen
    // later does not make its own while it draws; logs those that cannot be made.
    // Large images with a file are read again when first drawn instead: their pixels go.
    // Returns how many were made.
    int makeWaitingTextures(Log& log);
    // Images of at least this many bytes are held only while drawn (see above).
    static constexpr std::size_t kLargeBytes = std::size_t(1) << 20;
    static constexpr long long kIdleFrames = 60;
    // A frame has been drawn: the large textures not drawn for kIdleFrames go.
    void frameDrawn();
    // A large image is read again: the large textures not drawn in this frame go first
    // (the last room's background, when a room opens), so two are never held at once.
    // Then `letGo` (see onLargeRead) runs.
    void letUndrawnLargeGo() const;
    // What runs when a large image is about to be read again, once the bank has let its
    // undrawn large textures go: whoever else keeps textures (the last frame's commands,
    // copies made of them) lets go of those no sprite holds any more, so that they are
    // gone before the new image's pixels and texture arrive.
    void onLargeRead(std::function<void()> letGo) { largeRead_ = std::move(letGo); }
    // Lets the frames of a sprite share one texture, so that a renderer that batches draws
    // of one texture (a GPU's) draws a ring of petals with different frames as one batch:
    // per draw is what those renderers pay. Only sprites of more than one frame, none
    // large, whose pixels all wait, and whose frames are transparent along their edges,
    // where a frame's smoothing would otherwise reach its neighbour's gap instead of its
    // own edge. Set before the first texture is made.
    void shareTextures(bool on) { shareTextures_ = on; }
    bool sharesTextures() const { return shareTextures_; }
    // A sprite by name (read now if it waits to be), or null.
    const Sprite* find(const std::string& name);
    // Adds (or replaces) a sprite made at run time.
    Sprite* add(std::unique_ptr<Sprite> sprite);
    // Deletes a sprite made at run time.
    void remove(const std::string& name);
    std::vector<std::string> names() const;

private:
    struct Entry;
    struct Loading;
    // Keeps a sprite of the manifest once read, for textures of `renderer`, logging its
    // notes; null when it has no frames.
    Sprite* keep(Entry& entry, SDL_Renderer* renderer, Log& log);
    std::map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::unique_ptr<Loading> loading_;
    long long clock_ = 0;  // frames drawn
    std::function<void()> largeRead_;
    bool shareTextures_ = false;
};

}  // namespace engine
