// Small PNG files of every form the format has: each colour type at each of its bit
// depths, palettes with and without transparency, colour keys, plain and interlaced. The
// samples follow a fixed pattern, and the RGBA pixels a decoder must give for them are
// worked out here from the pattern, not by a decoder. The picture decoder's tests use
// them, and picture_corpus writes them as the fuzz target's seed corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PngForm {
    std::string name;  // also the corpus file's name, without ".png"
    int colourType;    // PNG_COLOR_TYPE_*: 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    int bitDepth;
    bool transparency;  // a tRNS chunk: palette alphas, or a gray or RGB colour key
    bool interlaced;    // Adam7
};

// Every form, each plain and interlaced.
const std::vector<PngForm>& pngForms();

// The PNG file of `form` at w x h.
std::string encodePng(const PngForm& form, int w, int h);

// The pixels that file decodes to as 8-bit RGBA, rows w * 4 bytes apart.
std::vector<std::uint8_t> expectedRgba(const PngForm& form, int w, int h);

}  // namespace testing_support
