// Pictures from the network: a PNG's header is checked against the size caps before
// anything is decoded, then libpng decodes it from memory into an SDL surface. Safe to call off the
// main thread (it makes no texture); the HTTP worker and the fuzz target use it.
//
// Only PNG is taken: other formats are "not a picture" here, so the caps read from the
// header hold for every picture that is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

// Frees an SDL surface; for unique_ptr.
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct PngHeader {
    bool png = false;  // the PNG signature followed by an IHDR chunk
    std::uint32_t width = 0, height = 0;
};

// Reads the signature and the IHDR chunk at the start of `data` (the first 24 bytes).
PngHeader readPngHeader(const unsigned char* data, std::size_t size);

struct DecodedPicture {
    enum class Verdict {
        Decoded,      // `surface` holds the picture
        NotAPicture,  // not a PNG, zero width or height, or it does not decode
        TooLarge,     // the header states more than the cap allows: a broken bound
    };
    Verdict verdict = Verdict::NotAPicture;
    SurfacePtr surface;
    std::string problem;  // why there is no picture, for the log
};

// Checks `data` as a PNG whose sides are at most `maxSide` and decodes it.
DecodedPicture decodePicture(const unsigned char* data, std::size_t size, int maxSide);

}  // namespace engine
