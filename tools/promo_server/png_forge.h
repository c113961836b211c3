// Hand-made PNG files for the promotion server's faults: a valid picture of any size, and
// headers that lie (0 pixels high, huge sides) around a tiny valid pixel stream.
#pragma once

#include <cstdint>
#include <string>

// A valid PNG of w x h pixels of one RGBA colour (0xRRGGBBAA).
std::string makePng(std::uint32_t w, std::uint32_t h, std::uint32_t rgba);

// A PNG whose header states w x h while its pixel data is that of a 1 x 1 picture.
std::string makeLyingPng(std::uint32_t w, std::uint32_t h);
