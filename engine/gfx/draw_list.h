// Draw lists: a frame as the canvas drew it, in room units, kept so that it can be
// drawn again at another scale.
//
// The canvas turns every call into a DrawCommand and hands it to a DrawSink (the
// screen), which paints it at once and, when it draws straight into the window, keeps
// it: a capture then paints the same list again at one pixel per room unit, and a
// screenshot at the window's scale. A command holds its texture, so a sprite deleted
// after the frame still shows in a capture of that frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/room.h"

struct SDL_Texture;

namespace engine {

// Deletes an SDL texture; for textures shared between sprites, caches and draw lists.
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
};
using SharedTexture = std::shared_ptr<SDL_Texture>;
// Takes ownership of `texture` (null stays null).
SharedTexture shareTexture(SDL_Texture* texture);

// Where an image lies in its texture, in texels: the frames of a sprite may share one
// texture (see Sprite). Empty is the whole texture.
struct TextureRegion {
    int x = 0, y = 0, w = 0, h = 0;
    bool whole() const { return w <= 0 || h <= 0; }
    bool operator==(const TextureRegion&) const = default;
};

struct DrawCommand {
    enum class Kind { Image, Fill };
    Kind kind = Kind::Image;
    // Image: the texture's region drawn as a w x h image (image pixels) with its origin
    // at room (x, y), scaled, flipped and turned `angle` degrees counter-clockwise about
    // the origin (originX, originY: image pixels, already mirrored for a flip).
    SharedTexture texture;
    TextureRegion region;  // the part of `texture` that is the image
    double w = 0, h = 0;
    double x = 0, y = 0;
    double originX = 0, originY = 0;
    double xscale = 1, yscale = 1;  // room units per image pixel, positive
    double angle = 0;
    bool flipX = false, flipY = false;
    // Every pixel of the image is opaque: drawn upright at full alpha it may be copied.
    bool opaque = false;
    // Every pixel of the image is this one colour (alpha in `uniformAlpha`): drawn
    // upright it is a filled rectangle.
    bool uniform = false;
    Colour uniformColour = Colour::white();
    std::uint8_t uniformAlpha = 255;
    // Fill: the rectangle from (x, y) to (x2, y2).
    double x2 = 0, y2 = 0;
    // Image: the blend colour; Fill: the colour.
    Colour colour = Colour::white();
    std::uint8_t alpha = 255;
};

// Where room units land in pixels: px = offsetX + (x - view.x) * kx.
struct PixelMap {
    Camera view;
    double kx = 1, ky = 1;
    double offsetX = 0, offsetY = 0;

    bool operator==(const PixelMap&) const = default;
    double px(double x) const { return offsetX + (x - view.x) * kx; }
    double py(double y) const { return offsetY + (y - view.y) * ky; }
};

// The pixel map that lays `view` over a surface of `w` x `h` pixels, corner to corner.
PixelMap mapOnto(Camera view, double w, double h);

// Receives the commands of a frame.
class DrawSink {
public:
    virtual ~DrawSink() = default;
    // Paints `command` into the frame under way (and keeps it when the frame is kept).
    virtual void draw(DrawCommand command) = 0;
};

// One frame's commands in order, with the colour the frame was cleared to.
struct DrawList {
    Colour clear = Colour::black();
    std::vector<DrawCommand> commands;

    void reset(Colour clearColour) {
        clear = clearColour;
        commands.clear();
    }
};

}  // namespace engine
