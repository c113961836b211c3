/*
 * Makes small PNG images in memory with libpng, and works out separately the RGBA pixels a decoder
 * should get from them. The two sides exchange no data: encodePng and expectedRgba both call the
 * same pure functions for samples, palette colours and alphas, so a change to one of those moves
 * both together. The transparency rules, however, are written out twice, once as a tRNS chunk and
 * once as pixel logic, and must be kept in step. The list of forms is the only shared state, built
 * once and then constant.
 */
#include "tests/support/png_forms.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace testing_support {

namespace {

// For palette images the one channel is the index, not a colour.
int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;  // gray, palette index
    }
}

// Gives 1, 3, 15, 255 and 65535 for depths 1, 2, 4, 8 and 16.
unsigned maxSample(int depth) { return (1u << depth) - 1; }

// The sample of channel c at (x, y): 0 to the depth's largest, well spread.
unsigned sample(int x, int y, int c, int depth) {
    // The product is meant to wrap, which is well defined for unsigned. The shift drops the low
    // bits, which multiplication mixes least.
    const unsigned v = unsigned(x * 37 + y * 101 + c * 53 + 11) * 2654435761u;
    // At (0, 0) channel 0 gives 58 at 8 bits, 10 at 4 bits and 25146 at 16 bits.
    return (v >> 8) % (maxSample(depth) + 1);
}

// A sample scaled to 8 bits: low depths stretched over 0 to 255, 16 bits rounded.
std::uint8_t to8(unsigned v, int depth) {
    // Adding half the divisor rounds to nearest: 25146 gives 98, where plain division would give
    // 97. The largest product stays well inside 32 bits.
    if (depth == 16) return std::uint8_t((v * 255 + 32767) / 65535);
    // No rounding is needed, as 255 divides evenly by 1, 3, 15 and 255: a 2-bit 2 becomes 170.
    return std::uint8_t(v * 255 / maxSample(depth));
}

// The palette is always full, so any sample of that depth is a valid index.
int paletteSize(const PngForm& f) { return 1 << f.bitDepth; }
// At most the first half and one of the entries are given an alpha; the rest are opaque.
int paletteAlphas(const PngForm& f) { return paletteSize(f) / 2 + 1; }
// The multipliers are odd, so within each channel all 256 indices give different bytes and a wrong
// index shows up as a wrong colour.
png_color paletteColour(int i) {
    return {png_byte((i * 53 + 7) & 255), png_byte((i * 97 + 3) & 255),
            png_byte((i * 151 + 1) & 255)};
}
png_byte paletteAlpha(int i) { return png_byte((i * 71 + 5) & 255); }

// libpng delivers the file in many pieces, so each is added to the string registered with
// png_set_write_fn.
void append(png_structp png, png_bytep data, std::size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
// Must exist though there is nothing to flush: given a null pointer, libpng would use its own
// flush, which treats the io pointer as a FILE.
void flush(png_structp) {}

}  // namespace

const std::vector<PngForm>& pngForms() {
    static const std::vector<PngForm> forms = [] {
        // The last two columns are transparency and interlacing. Forms with an alpha channel leave
        // transparency off because PNG forbids a tRNS chunk there.
        const PngForm plain[] = {
            {"gray1", PNG_COLOR_TYPE_GRAY, 1, false, false},
            {"gray2", PNG_COLOR_TYPE_GRAY, 2, false, false},
            {"gray4", PNG_COLOR_TYPE_GRAY, 4, false, false},
            {"gray8", PNG_COLOR_TYPE_GRAY, 8, false, false},
            {"gray16", PNG_COLOR_TYPE_GRAY, 16, false, false},
            {"gray1_key", PNG_COLOR_TYPE_GRAY, 1, true, false},
            {"gray8_key", PNG_COLOR_TYPE_GRAY, 8, true, false},
            {"gray16_key", PNG_COLOR_TYPE_GRAY, 16, true, false},
            {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
            {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
            {"rgb8_key", PNG_COLOR_TYPE_RGB, 8, true, false},
            {"rgb16_key", PNG_COLOR_TYPE_RGB, 16, true, false},
            {"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
            {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
            {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
            {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false},
            {"palette1_trns", PNG_COLOR_TYPE_PALETTE, 1, true, false},
            {"palette2_trns", PNG_COLOR_TYPE_PALETTE, 2, true, false},
            {"palette4_trns", PNG_COLOR_TYPE_PALETTE, 4, true, false},
            {"palette8_trns", PNG_COLOR_TYPE_PALETTE, 8, true, false},
            {"gray_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
            {"gray_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
            {"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
            {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
        };
        std::vector<PngForm> all(std::begin(plain), std::end(plain));
        // Each plain form gets an interlaced twin with the same pixels, appended after the plain
        // ones, so the list holds 24 + 24 forms and twins lie 24 apart.
        for (const PngForm& f : plain) {
            PngForm twin = f;
            twin.name += "_adam7";
            twin.interlaced = true;
            all.push_back(twin);
        }
        return all;
    }();
    return forms;
}

// Returns the whole file as bytes. Errors libpng reports, such as a side of zero, come out as a
// runtime_error.
std::string encodePng(const PngForm& form, int w, int h) {
    const int channels = channelsOf(form.colourType);
    const int bytesPerSample = form.bitDepth == 16 ? 2 : 1;  // below 8 bits: packed by libpng
    std::vector<std::vector<png_byte>> rowData(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::vector<png_byte>& row = rowData[std::size_t(y)];
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned v = sample(x, y, c, form.bitDepth);
                // PNG stores 16-bit samples high byte first: 25146 is written as 0x62, 0x3A.
                if (bytesPerSample == 2) row.push_back(png_byte(v >> 8));
                row.push_back(png_byte(v & 255));
            }
    }
    std::vector<png_bytep> rows;
    // The pointers are taken once all rows are filled, since a later push_back could move a row's
    // data.
    for (auto& row : rowData) rows.push_back(row.data());
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (form.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < paletteSize(form); ++i) palette.push_back(paletteColour(i));
        for (int i = 0; i < paletteAlphas(form); ++i) alphas.push_back(paletteAlpha(i));
    }

    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) throw std::runtime_error("png_forms: no libpng writer");
    // libpng reports errors by jumping back here. The containers are all constructed above, so the
    // jump skips no destructors, and png and info are not changed afterwards, so they still hold
    // their values.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png_forms: cannot write " + form.name);
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), form.bitDepth, form.colourType,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (form.transparency) {
        // The key is the pixel at (0, 0), so every keyed image has at least one transparent pixel.
        // Gray forms use the gray field, RGB forms the other three; red equals gray because both
        // are channel 0.
        png_color_16 key{};
        key.gray = png_uint_16(sample(0, 0, 0, form.bitDepth));
        key.red = key.gray;
        key.green = png_uint_16(sample(0, 0, 1, form.bitDepth));
        key.blue = png_uint_16(sample(0, 0, 2, form.bitDepth));
        if (form.colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // The rows hold one sample per byte and libpng packs them: nine 1-bit pixels become two bytes.
    // Without this it would take the rows as packed already.
    if (form.bitDepth < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    // Takes complete rows and goes over them once per pass, seven times for Adam7, so interlaced
    // forms need no other row layout.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Gives w * h * 4 bytes, row by row from the top. Interlacing is ignored because it changes the
// order in the file, not the pixels.
std::vector<std::uint8_t> expectedRgba(const PngForm& form, int w, int h) {
    std::vector<std::uint8_t> out;
    const int d = form.bitDepth;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t r, g, b, a = 255;
            switch (form.colourType) {
                case PNG_COLOR_TYPE_PALETTE: {
                    const int i = int(sample(x, y, 0, d));
                    const png_color c = paletteColour(i);
                    r = c.red, g = c.green, b = c.blue;
                    // Indices beyond the alpha table stay opaque, as PNG specifies for a short
                    // tRNS chunk: a 2-bit palette has 3 alphas, so index 3 keeps 255.
                    if (form.transparency && i < paletteAlphas(form)) a = paletteAlpha(i);
                    break;
                }
                case PNG_COLOR_TYPE_GRAY:
                case PNG_COLOR_TYPE_GRAY_ALPHA: {
                    // The key is compared with the raw sample, before scaling. At 16 bits 25146
                    // and 25147 both become 98, but only the first is the key and turns
                    // transparent.
                    const unsigned v = sample(x, y, 0, d);
                    r = g = b = to8(v, d);
                    if (form.colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
                        a = to8(sample(x, y, 1, d), d);
                    else if (form.transparency && v == sample(0, 0, 0, d))
                        a = 0;
                    break;
                }
                default: {  // RGB, RGBA
                    unsigned v[3];
                    // All three raw channels must equal the key; a pixel that matches in one or
                    // two stays opaque.
                    for (int c = 0; c < 3; ++c) v[c] = sample(x, y, c, d);
                    r = to8(v[0], d), g = to8(v[1], d), b = to8(v[2], d);
                    if (form.colourType == PNG_COLOR_TYPE_RGB_ALPHA)
                        a = to8(sample(x, y, 3, d), d);
                    else if (form.transparency && v[0] == sample(0, 0, 0, d) &&
                             v[1] == sample(0, 0, 1, d) && v[2] == sample(0, 0, 2, d))
                        a = 0;
                    break;
                }
            }
            out.insert(out.end(), {r, g, b, a});
        }
    return out;
}

}  // namespace testing_support
