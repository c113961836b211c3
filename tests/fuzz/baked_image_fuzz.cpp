// Fuzz target: baked images. The install check's walk over the codes (checkBaked) must
// refuse exactly what the decoder refuses, for the same reason, and neither may read
// past the end of what it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/gfx/baked_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::BakedImage image;
    std::string decodeError, checkError;
    const bool decoded = engine::decodeBaked(data, size, image, decodeError);
    const bool checked = engine::checkBaked(data, size, checkError);
    if (decoded != checked || decodeError != checkError) std::abort();
    if (decoded && image.rgba.size() != std::size_t(image.w) * std::size_t(image.h) * 4)
        std::abort();
    return 0;
}
