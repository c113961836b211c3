// Pictures from the network: a PNG's header is checked against the pixel cap before
// anything is decoded, then libpng decodes it from memory into RGBA pixels. Safe to call
// off the main thread (no SDL, no texture); the HTTP worker and the fuzz target use it.
//
// Only PNG is taken: other formats are "not a picture" here, so the cap read from the
// header holds for every picture that is decoded. Built with PETALS_FUZZING (the fuzz
// preset), chunk CRCs and zlib's checksum are not checked, so that mutated inputs reach
// the decoding instead of all stopping at their first chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/gfx/baked_image.h"

namespace engine {

struct PngHeader {
    bool png = false;  // the PNG signature followed by an IHDR chunk
    std::uint32_t width = 0, height = 0;
};

// Reads the signature and the IHDR chunk at the start of `data` (the first 24 bytes).
PngHeader readPngHeader(const unsigned char* data, std::size_t size);

struct DecodedPicture {
    enum class Verdict {
        Decoded,      // `pixels` holds the picture
        NotAPicture,  // not a PNG, zero width or height, or it does not decode
        TooLarge,     // the header states more pixels than the cap allows: a broken bound
    };
    Verdict verdict = Verdict::NotAPicture;
    BakedImage pixels;    // RGBA, rows w * 4 bytes apart; empty unless decoded
    std::string problem;  // why there is no picture, for the log
};

// Checks `data` as a PNG of at most `maxPixels` pixels (width times height) and decodes it.
DecodedPicture decodePicture(const unsigned char* data, std::size_t size, std::uint64_t maxPixels);

}  // namespace engine
