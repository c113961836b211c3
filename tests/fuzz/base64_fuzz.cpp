// Fuzz target: the base64 decoder. Whatever it accepts must be canonical (encoding the
// result gives the input back), and every byte string must survive encode then decode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto decoded = engine::base64Decode(input))
        if (engine::base64Encode(*decoded) != input) std::abort();
    const auto back = engine::base64Decode(engine::base64Encode(input));
    if (!back || *back != input) std::abort();
    return 0;
}
