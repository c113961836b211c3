#include "engine/platform/net/picture_decode.h"

#include <SDL.h>
#include <png.h>

#include <cstring>

namespace engine {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

}  // namespace

void SurfaceFree::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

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

DecodedPicture decodePicture(const unsigned char* data, std::size_t size, int maxSide) {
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
    const auto side = static_cast<std::uint32_t>(maxSide);
    if (header.width > side || header.height > side) {
        out.verdict = DecodedPicture::Verdict::TooLarge;
        out.problem = "picture larger than " + std::to_string(maxSide) + " x " +
                      std::to_string(maxSide) + " (" + std::to_string(header.width) + " x " +
                      std::to_string(header.height) + ")";
        return out;
    }
    // libpng's simplified reader reports a broken file in its message instead of printing
    // to the terminal, as the reader SDL_image uses does.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        out.problem = std::string("PNG does not decode: ") + image.message;
        png_image_free(&image);
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                      static_cast<int>(image.height), 32,
                                                      SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        out.problem = std::string("no memory for the picture: ") + SDL_GetError();
        png_image_free(&image);
        return out;
    }
    if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
        out.problem = std::string("PNG does not decode: ") + image.message;
        png_image_free(&image);
        return out;
    }
    if (image.width != header.width || image.height != header.height) {
        out.problem = "PNG decodes to another size than its header gives";
        return out;
    }
    out.verdict = DecodedPicture::Verdict::Decoded;
    out.surface = std::move(surface);
    return out;
}

}  // namespace engine
