// PNG files whose rows arrive a band at a time (a picture read back in steps), encoded
// as they come so that the whole picture is never held: PngRowEncoder makes the bytes
// with libpng, and startThreadPngStream runs it on a thread of its own and writes the
// file as png_file.h does (aside under a fresh name, flushed, renamed into place).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/sdl/host.h"

namespace engine {

// Encodes a w x h picture, 8-bit RGBA, row by row into PNG bytes.
class PngRowEncoder {
public:
    PngRowEncoder(int w, int h);
    ~PngRowEncoder();
    PngRowEncoder(const PngRowEncoder&) = delete;
    PngRowEncoder& operator=(const PngRowEncoder&) = delete;

    // Encodes the next `rows` rows (`pitch` bytes apart); false (and so from then on)
    // once encoding failed or more rows came than the picture has.
    bool addRows(const std::uint8_t* rgba, int rows, int pitch);
    // The PNG's bytes once every row has come; false with the reason in `error`.
    bool finish(std::string& bytes, std::string& error);

    struct State;  // what libpng's callbacks reach

private:
    std::unique_ptr<State> state_;
};

// A PngStream encoded on a thread of its own (rows are copied and handed over); when no
// thread can be had, the rows are encoded as they come and the file written at end(), in
// the caller's frame, and `inFrame` says why.
std::unique_ptr<PngStream> startThreadPngStream(int w, int h, const std::string& path,
                                                std::string& inFrame);

}  // namespace engine
