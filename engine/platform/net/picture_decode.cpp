#include "engine/platform/net/picture_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// What libpng's callbacks share with the decoder: the bytes, and the words of an error.
struct Source {
    const unsigned char* data = nullptr;
    std::size_t size = 0, at = 0;
    char message[256] = {};
};

void readBytes(png_structp png, png_bytep out, std::size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->size - source->at) png_error(png, "the data ends early");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// An error ends the decoding with its words kept for the log. Warnings are about files
// that decode all the same, and nothing is printed to the terminal.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(source->message, sizeof source->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Decodes the picture into `rows` (h rows of w * 4 bytes) as 8-bit RGBA, whatever its
// colour type and depth. An error of libpng jumps back into this function, so nothing
// here has a destructor.
bool decodeRows(Source& source, std::uint32_t w, std::uint32_t h, png_bytep* rows) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(source.message, sizeof source.message, "no memory for the decoder");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
#ifdef PETALS_FUZZING
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_read_fn(png, &source, readBytes);
    // Only the chunks of the pixels are read (IHDR, PLTE, tRNS, IDAT, IEND): the others are
    // skipped unread. libpng would set aside what a text chunk's length claims, up to 2 GiB
    // from a file of a few hundred bytes, before finding that the data is not there.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != w || png_get_image_height(png, info) != h)
        png_error(png, "it decodes to another size than its header gives");
    png_set_expand(png);  // a palette to RGB, gray below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // opaque where the file has no alpha
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4)
        png_error(png, "its rows do not decode to RGBA");
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

PngHeader readPngHeader(const unsigned char* data, std::size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PngHeader header;
    // Signature, then the first chunk: length 13, type IHDR, width, height.
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0) return header;
    if (bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return header;
    header.png = true;
    header.width = bigEndian32(data + 16);
    header.height = bigEndian32(data + 20);
    return header;
}

DecodedPicture decodePicture(const unsigned char* data, std::size_t size, std::uint64_t maxPixels) {
    DecodedPicture out;
    const PngHeader header = readPngHeader(data, size);
    if (!header.png) {
        out.problem = "not a PNG";
        return out;
    }
    if (header.width == 0 || header.height == 0) {
        out.problem = "the PNG header gives a size of " + std::to_string(header.width) + " x " +
                      std::to_string(header.height);
        return out;
    }
    const std::uint64_t pixels = std::uint64_t(header.width) * header.height;
    if (pixels > maxPixels) {
        out.verdict = DecodedPicture::Verdict::TooLarge;
        out.problem = "picture larger than " + std::to_string(maxPixels) + " pixels (" +
                      std::to_string(header.width) + " x " + std::to_string(header.height) + ")";
        return out;
    }
    BakedImage image;
    image.w = static_cast<int>(header.width);
    image.h = static_cast<int>(header.height);
    image.rgba.resize(pixels * 4);
    std::vector<png_bytep> rows(header.height);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = image.rgba.data() + y * std::size_t(header.width) * 4;
    Source source;
    source.data = data;
    source.size = size;
    if (!decodeRows(source, header.width, header.height, rows.data())) {
        out.problem = std::string("PNG does not decode: ") + source.message;
        return out;
    }
    out.verdict = DecodedPicture::Verdict::Decoded;
    out.pixels = std::move(image);
    return out;
}

}  // namespace engine
