// Baked images: the art as the build rasterized it, in a compact file that decodes
// about as fast as memory can be written, so start-up does not rasterize SVG.
//
// A file is a 16-byte header ("PXL1", then width, height and the byte count of the
// pixel codes, each a little-endian 32-bit number) followed by the codes, which rebuild
// the RGBA pixels (R, G, B, A bytes, row by row) from the pixel before and a table of 64
// recent colours: a run of the last pixel, a colour from the table, a small or a middling
// change of red, green and blue, or the colour in full. Gradients, flat fills and the
// clear space around sprites take a byte or two per pixel, or less.
//
// Decoding checks everything it reads: a damaged or cut file is refused with the reason,
// never read beyond its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct BakedImage {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;  // w * h * 4 bytes
};

// The file content for `w` x `h` RGBA pixels, rows `pitch` bytes apart.
std::vector<std::uint8_t> encodeBaked(const std::uint8_t* rgba, int w, int h, int pitch);
// Decodes a file's content into `out`; false with the reason in `error` when it is not a
// whole, well-formed baked image of at most kMaxBakedSide pixels a side.
constexpr int kMaxBakedSide = 16384;
bool decodeBaked(const std::uint8_t* data, std::size_t size, BakedImage& out, std::string& error);
// A baked image's content decoded a few rows at a time, for pictures loaded into a
// texture band by band without their whole pixels ever held. It reads `data` in place:
// the content must outlive it. decodeBaked is this, all rows at once.
class BakedRows {
public:
    // Reads the header; false with decodeBaked's reason when it is not one.
    bool start(const std::uint8_t* data, std::size_t size, std::string& error);
    int width() const { return int(w_); }
    int height() const { return int(h_); }
    // Decodes the next `rows` rows into `out` (rows `pitch` bytes apart); false with
    // decodeBaked's reason when the codes are damaged or end early, or when codes are
    // left after the last row.
    bool next(std::uint8_t* out, int rows, int pitch, std::string& error);

private:
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    const std::uint8_t* in_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::uint32_t w_ = 0, h_ = 0;
    std::size_t pixels_ = 0, done_ = 0;
    std::size_t run_ = 0;  // pixels of a run still to give
    Pixel px_{0, 0, 0, 255};
    Pixel table_[64] = {};
};
// Whether decodeBaked would take the content, found by reading every code without making
// a pixel (about a third of the time); false with the same reason.
bool checkBaked(const std::uint8_t* data, std::size_t size, std::string& error);
// Rasterizes the SVG file `path` as the game draws its art (SDL_image, one pixel per unit)
// into `out`; false with SDL_image's reason in `error`. These are the pixels a build bakes.
bool rasterizeSvg(const std::string& path, BakedImage& out, std::string& error);
// Reads and decodes `path`; false with the reason in `error`.
bool loadBaked(const std::string& path, BakedImage& out, std::string& error);
// Reads the content of `path` (to decode with BakedRows); false with the reason.
bool readBakedContent(const std::string& path, std::vector<std::uint8_t>& data, std::string& error);
// Whether loadBaked would take `path` (checkBaked on its content); false with the reason,
// which does not repeat the path.
bool checkBakedFile(const std::string& path, std::string& error);

}  // namespace engine
