/*
 * Builds PNG files in memory byte by byte, without an image library. rows makes the pixel bytes,
 * zlibStored wraps them in a zlib stream without compressing, and png puts signature, header, data
 * and end chunks around it. The header's size and the pixel data are passed to png separately and
 * not compared, which is what lets makeLyingPng state a false size.
 */
#include "png_forge.h"

#include <array>

namespace {

std::uint32_t crc32(const std::string& data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    // The bytes are taken as unsigned char so that values from 0x80 up do not sign-extend.
    for (const unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void be32(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& png, const char* type, const std::string& data) {
    // The length counts the data alone, while the checksum covers the type and the data.
    be32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(png, crc32(body));
}

// A zlib stream of `raw` in stored (uncompressed) blocks.
std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    do {
        // A stored block's length field has 16 bits, so 70000 bytes become blocks of 65535 and
        // 4465, the second marked last. The do loop gives empty input its one final block too.
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // This is the Adler-32 checksum of the raw bytes, stored big-endian, unlike the block lengths
    // above.
    std::uint32_t a = 1, b = 0;
    for (const unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    be32(out, (b << 16) | a);
    return out;
}

std::string png(std::uint32_t w, std::uint32_t h, const std::string& pixels) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    // The explicit length is needed because the literal holds zero bytes.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", zlibStored(pixels));
    chunk(out, "IEND", "");
    return out;
}

std::string rows(std::uint32_t w, std::uint32_t h, std::uint32_t rgba) {
    std::string pixels;
    for (std::uint32_t y = 0; y < h; ++y) {
        pixels += '\0';  // filter: none
        for (std::uint32_t x = 0; x < w; ++x) be32(pixels, rgba);
    }
    return pixels;
}

}  // namespace

std::string makePng(std::uint32_t w, std::uint32_t h, std::uint32_t rgba) {
    return png(w, h, rows(w, h, rgba));
}

std::string makeLyingPng(std::uint32_t w, std::uint32_t h) {
    // The data is 5 bytes whatever the header says, so huge sides cost no memory here.
    return png(w, h, rows(1, 1, 0xFF80B0FFu));
}
