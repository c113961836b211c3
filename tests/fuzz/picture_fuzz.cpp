// Fuzz target: the picture path of the HTTP client, fed arbitrary bytes as a body. The
// header check and the decode under the size cap must never crash, and what they say
// must hold: a decoded picture has the header's size, within the cap and not empty; a
// refusal keeps no surface.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "engine/platform/net/picture_decode.h"

namespace {

constexpr int kSide = 4096;  // the game's cap

void check(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Verdict = engine::DecodedPicture::Verdict;
    const engine::PngHeader header = engine::readPngHeader(data, size);
    const engine::DecodedPicture picture = engine::decodePicture(data, size, kSide);
    switch (picture.verdict) {
        case Verdict::Decoded: {
            const SDL_Surface* s = picture.surface.get();
            check(s != nullptr && header.png);
            check(s->w > 0 && s->h > 0 && s->w <= kSide && s->h <= kSide);
            check(std::uint32_t(s->w) == header.width && std::uint32_t(s->h) == header.height);
            // Every row is readable: a wrong pitch or a short buffer shows here.
            const auto* bytes = static_cast<const std::uint8_t*>(s->pixels);
            unsigned sum = 0;
            for (int y = 0; y < s->h; ++y)
                sum += bytes[std::size_t(y) * std::size_t(s->pitch) + std::size_t(s->pitch) - 1];
            check(sum < 0xffffffffu);
            break;
        }
        case Verdict::TooLarge:
            check(!picture.surface && header.png);
            check(header.width > std::uint32_t(kSide) || header.height > std::uint32_t(kSide));
            break;
        case Verdict::NotAPicture:
            check(!picture.surface && !picture.problem.empty());
            break;
    }
    return 0;
}
