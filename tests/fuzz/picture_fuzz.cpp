// Fuzz target: the picture path of the HTTP client, fed arbitrary bytes as a body. The
// header check and the decode under the pixel cap must never crash, and what they say
// must hold: a decoded picture has the header's size, within the cap and not empty, and
// all its pixels; a refusal keeps no pixels. Built with PETALS_FUZZING, the decoder does
// not check chunk CRCs, so mutated chunks reach the decoding.
#include <cstddef>
#include <cstdint>

#include "engine/platform/net/picture_decode.h"

namespace {

constexpr std::uint64_t kPixels = 1u << 20;  // the game's cap

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

// AddressSanitizer's allocator keeps freed memory of each size for reuse; libpng's buffers of
// ever new sizes then grow the process past libFuzzer's memory limit with little of it live.
extern "C" const char* __asan_default_options() {
    return "allocator_release_to_os_interval_ms=500";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Verdict = engine::DecodedPicture::Verdict;
    const engine::PngHeader header = engine::readPngHeader(data, size);
    const engine::DecodedPicture picture = engine::decodePicture(data, size, kPixels);
    const std::uint64_t stated = std::uint64_t(header.width) * header.height;
    switch (picture.verdict) {
        case Verdict::Decoded: {
            const engine::BakedImage& p = picture.pixels;
            check(header.png && p.w > 0 && p.h > 0);
            check(std::uint32_t(p.w) == header.width && std::uint32_t(p.h) == header.height);
            check(stated <= kPixels && p.rgba.size() == stated * 4);
            // Every byte is readable: a short buffer shows here.
            unsigned sum = 0;
            for (const std::uint8_t byte : p.rgba) sum += byte;
            check(sum <= 255u * p.rgba.size());
            break;
        }
        case Verdict::TooLarge:
            check(header.png && stated > kPixels && picture.pixels.rgba.empty());
            break;
        case Verdict::NotAPicture:
            check(picture.pixels.rgba.empty() && !picture.problem.empty());
            break;
    }
    return 0;
}
