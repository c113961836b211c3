/*
 * Packs RGBA pixels into byte codes and unpacks them again. The encoder and the row decoder each
 * keep the last pixel and a 64-entry colour table, and must change both in the same steps, because
 * codes refer to that state without carrying it. Decoding calls start once to check the header,
 * then next until the rows are used up; decodeBaked does so in one go. The checker follows the
 * same codes by length and pixel count alone. The remaining functions bring in file content, or
 * source pixels through SDL_image.
 */
#include "engine/gfx/baked_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr char kMagic[4] = {'P', 'X', 'L', '1'};
constexpr std::size_t kHeader = 16;
// The top two bits pick the code and the low six hold its value. 0xFE and 0xFF lie inside the run
// range, so they must be tested before the two-bit mask.
constexpr std::uint8_t kIndex = 0x00, kDiff = 0x40, kLuma = 0x80, kRun = 0xC0, kRgb = 0xFE,
                       kRgba = 0xFF;
// A run of 62 is written as 0xC0 | 61 = 0xFD, the last byte before kRgb; a run of 63 would read as
// a full colour.
constexpr int kMaxRun = 62;

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

// Opaque black gives 255 * 11 = 2805, and 2805 % 64 = 53. BakedRows::next has this formula written
// out; if the two differ, index codes fetch the wrong colours.
int slot(Pixel p) { return (p.r * 3 + p.g * 5 + p.b * 7 + p.a * 11) % 64; }

// Shifting puts the low byte first whatever the machine's byte order: 300 becomes 2C 01 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

}  // namespace

// The sides are not checked here, while readHeader refuses 0 and anything above kMaxBakedSide, so
// the caller must stay within that range.
std::vector<std::uint8_t> encodeBaked(const std::uint8_t* rgba, int w, int h, int pitch) {
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h));
    put32(out, 0);  // the code length, once known
    std::array<Pixel, 64> table{};
    // Opaque black stands in as the pixel before the first, without entering the table;
    // BakedRows::start sets up the same state.
    Pixel prev{0, 0, 0, 255};
    int run = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = rgba + std::size_t(y) * std::size_t(pitch);
        for (int x = 0; x < w; ++x) {
            const Pixel px{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
            if (px == prev) {
                // A full run is written at once and counting restarts: 100 equal pixels become
                // runs of 62 and 38.
                if (++run == kMaxRun) {
                    out.push_back(std::uint8_t(kRun | (run - 1)));
                    run = 0;
                }
                continue;
            }
            // The pending run goes out before the code of the pixel that ended it, since the
            // decoder repeats whatever pixel it gave last.
            if (run > 0) {
                out.push_back(std::uint8_t(kRun | (run - 1)));
                run = 0;
            }
            const int s = slot(px);
            if (table[std::size_t(s)] == px) {
                out.push_back(std::uint8_t(kIndex | s));
            } else {
                // Only a miss changes the table. The decoder also stores after an index code, but
                // that puts the same colour back in the same slot.
                table[std::size_t(s)] = px;
                // The cast wraps differences modulo 256, so a step from 255 to 0 counts as +1; the
                // decoder's byte additions wrap back the same way.
                const int dr = std::int8_t(px.r - prev.r), dg = std::int8_t(px.g - prev.g),
                          db = std::int8_t(px.b - prev.b);
                const int drg = dr - dg, dbg = db - dg;
                // The change codes and kRgb keep the previous alpha, so a new alpha takes the
                // five-byte form however close the colours are.
                if (px.a != prev.a) {
                    out.insert(out.end(), {kRgba, px.r, px.g, px.b, px.a});
                } else if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                    // Changes of -1, 0 and +1 are stored as 1, 2 and 3: 0x40 | 0x10 | 0x08 | 0x03
                    // = 0x5B.
                    out.push_back(std::uint8_t(kDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
                } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 &&
                           dbg <= 7) {
                    // Red and blue are stored relative to green. Changes of 10, 12 and 9 give 12 +
                    // 32 = 44, hence 0xAC, then -2 + 8 = 6 and -3 + 8 = 5, hence 0x65.
                    out.push_back(std::uint8_t(kLuma | (dg + 32)));
                    out.push_back(std::uint8_t((drg + 8) << 4 | (dbg + 8)));
                } else {
                    out.insert(out.end(), {kRgb, px.r, px.g, px.b});
                }
            }
            prev = px;
        }
    }
    // A run that reaches the last pixel has no later pixel to flush it.
    if (run > 0) out.push_back(std::uint8_t(kRun | (run - 1)));
    const std::uint32_t codes = std::uint32_t(out.size() - kHeader);
    for (int i = 0; i < 4; ++i) out[12 + std::size_t(i)] = std::uint8_t(codes >> (8 * i));
    return out;
}

namespace {

// The header's width and height, once it is known to describe a whole file.
bool readHeader(const std::uint8_t* data, std::size_t size, std::uint32_t& w, std::uint32_t& h,
                std::string& error) {
    // The size test comes first: the reads below and the subtraction of kHeader rely on 16 bytes
    // being there.
    if (size < kHeader || std::memcmp(data, kMagic, 4) != 0) {
        error = "not a baked image";
        return false;
    }
    w = get32(data + 4), h = get32(data + 8);
    const std::uint32_t codes = get32(data + 12);
    // With sides of at most 16384, w * h * 4 is at most 2^30, so the buffer sizes computed later
    // cannot overflow.
    if (w == 0 || h == 0 || w > std::uint32_t(kMaxBakedSide) || h > std::uint32_t(kMaxBakedSide)) {
        error =
            "a baked image of " + std::to_string(w) + "x" + std::to_string(h) + " is not possible";
        return false;
    }
    if (codes != size - kHeader) {
        error = "the baked image is cut short or has bytes beyond its end";
        return false;
    }
    return true;
}

// For each code byte: how many bytes follow it and how many pixels it gives.
struct CodeShape {
    std::array<std::uint8_t, 256> extra{}, pixels{};
    // Has to match how BakedRows::next reads codes: 0xFE takes 3 more bytes, 0xA5 takes one, and
    // 0xC4 takes none but gives 5 pixels.
    constexpr CodeShape() {
        for (int c = 0; c < 256; ++c) {
            extra[std::size_t(c)] = c == kRgb ? 3 : c == kRgba ? 4 : (c & 0xC0) == kLuma ? 1 : 0;
            pixels[std::size_t(c)] =
                (c & 0xC0) == kRun && c != kRgb && c != kRgba ? std::uint8_t((c & 0x3F) + 1) : 1;
        }
    }
};
constexpr CodeShape kShapes;

// Whether a walk over the codes that stopped after `done` pixels at `in` used up both
// the pixels and the codes exactly; false with the reason. Decoding and checking end
// alike, so the check's verdict is the decoder's.
bool walkEnded(std::size_t done, std::size_t pixels, const std::uint8_t* in,
               const std::uint8_t* end, std::string& error) {
    if (done < pixels) {
        error = "the baked image ends before its last pixel";
        return false;
    }
    if (in != end) {
        error = "the baked image has codes beyond its last pixel";
        return false;
    }
    return true;
}

// The whole content of `path`; false with the reason.
bool readFile(const std::string& path, std::vector<std::uint8_t>& data, std::string& error) {
    // Opening at the end lets tellg give the size. An empty file succeeds here and is left for
    // readHeader to refuse.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    const std::streamsize size = file.tellg();
    if (size < 0) {
        error = "cannot read " + path;
        return false;
    }
    data.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(data.data()), size)) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace

// Call next only after this returns true: a refused header may already have replaced w_ and h_
// while the other fields are unchanged.
bool BakedRows::start(const std::uint8_t* data, std::size_t size, std::string& error) {
    if (!readHeader(data, size, w_, h_, error)) return false;
    pixels_ = std::size_t(w_) * std::size_t(h_);
    in_ = data + kHeader;
    end_ = data + size;
    done_ = run_ = 0;
    px_ = Pixel{0, 0, 0, 255};
    std::fill(std::begin(table_), std::end(table_), Pixel{});
    return true;
}

// Each call goes on where the last one stopped, even inside a run. After false, `out` may be
// partly written.
bool BakedRows::next(std::uint8_t* out, int rows, int pitch, std::string& error) {
    // The walk's state in locals, so that the compiler keeps it in registers while the
    // pixels are written (a byte store may alias any member), and back at the end.
    const std::uint8_t* in = in_;
    const std::uint8_t* const end = end_;
    Pixel px = px_;
    std::size_t run = run_, done = done_;
    const auto save = [&] { in_ = in, px_ = px, run_ = run, done_ = done; };
    const auto ended = [&] {
        save();
        return walkEnded(done, pixels_, in, end, error);
    };
    const auto need = [&](std::size_t n) { return std::size_t(end - in) >= n; };
    for (int y = 0; y < rows; ++y) {
        if (done >= pixels_) {
            save();
            error = "the baked image has no rows beyond its last";
            return false;
        }
        std::uint8_t* dst = out + std::ptrdiff_t(y) * pitch;
        std::uint8_t* const rowEnd = dst + std::size_t(w_) * 4;
        const auto give = [&] {  // as much of the run as the row takes
            // A run may cross rows: with rows of 10 pixels, a run of 25 starting at column 4 gives
            // 6, then 10, then 9.
            const std::size_t n = std::min(run, std::size_t(rowEnd - dst) / 4);
            for (std::size_t i = 0; i < n; ++i, dst += 4)
                dst[0] = px.r, dst[1] = px.g, dst[2] = px.b, dst[3] = px.a;
            run -= n, done += n;
        };
        if (run) give();  // a run from the row before goes on
        while (dst != rowEnd) {
            // The row is not full, so pixels are still due and ended() returns false.
            if (!need(1)) return ended();
            const std::uint8_t code = *in++;
            if (code == kRgb || code == kRgba) {
                const std::size_t n = code == kRgb ? 3 : 4;
                if (!need(n)) return ended();
                px.r = in[0], px.g = in[1], px.b = in[2];
                if (n == 4) px.a = in[3];
                in += n;
            } else if ((code & 0xC0) == kRun) {
                run = std::size_t(code & 0x3F) + 1;
                // Keeps a run within the pixels left, so none is pending after the last row.
                if (run > pixels_ - done) {
                    save();
                    error = "a run in the baked image passes its end";
                    return false;
                }
                give();
                // Skips the table store below, as the encoder does for repeated pixels.
                continue;
            } else if ((code & 0xC0) == kIndex) {
                px = table_[code & 0x3F];
            } else if ((code & 0xC0) == kDiff) {
                // 0x5B holds 1, 2 and 3, which gives back -1, 0 and +1.
                px.r = std::uint8_t(px.r + ((code >> 4) & 3) - 2);
                px.g = std::uint8_t(px.g + ((code >> 2) & 3) - 2);
                px.b = std::uint8_t(px.b + (code & 3) - 2);
            } else {
                if (!need(1)) return ended();
                const int dg = (code & 0x3F) - 32, next = *in++;
                // 0xAC 0x65 gives dg = 12, red 12 + 6 - 8 = 10 and blue 12 + 5 - 8 = 9.
                px.r = std::uint8_t(px.r + dg + (next >> 4) - 8);
                px.g = std::uint8_t(px.g + dg);
                px.b = std::uint8_t(px.b + dg + (next & 15) - 8);
            }
            table_[(px.r * 3 + px.g * 5 + px.b * 7 + px.a * 11) % 64] = px;
            dst[0] = px.r, dst[1] = px.g, dst[2] = px.b, dst[3] = px.a;
            dst += 4;
            ++done;
        }
    }
    // Before the last row, unread codes belong to later calls; only after it are they an error.
    if (done < pixels_) {
        save();
        return true;
    }
    return ended();
}

bool decodeBaked(const std::uint8_t* data, std::size_t size, BakedImage& out, std::string& error) {
    BakedRows rows;
    if (!rows.start(data, size, error)) return false;
    out.w = rows.width(), out.h = rows.height();
    out.rgba.assign(std::size_t(out.w) * std::size_t(out.h) * 4, 0);
    // On failure `out` keeps its full size, with zeros where no pixel was decoded.
    return rows.next(out.rgba.data(), out.h, out.w * 4, error);
}

// The codes' shapes alone decide whether a decode succeeds (never the colours they
// give), so the walk reads only those and agrees with decodeBaked, reason and all.
bool checkBaked(const std::uint8_t* data, std::size_t size, std::string& error) {
    std::uint32_t w = 0, h = 0;
    if (!readHeader(data, size, w, h, error)) return false;
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    const std::uint8_t* in = data + kHeader;
    const std::uint8_t* const end = data + size;
    std::size_t done = 0;
    while (done < pixels && in != end) {
        const std::uint8_t code = *in;
        const std::size_t extra = kShapes.extra[code], given = kShapes.pixels[code];
        // The code byte itself counts: kRgb with 3 bytes left has only 2 of its 3 colour bytes,
        // and 3 <= 3 stops the walk.
        if (std::size_t(end - in) <= extra) break;  // a code cut short: too few pixels
        if (given > pixels - done) {
            error = "a run in the baked image passes its end";
            return false;
        }
        in += 1 + extra;
        done += given;
    }
    return walkEnded(done, pixels, in, end, error);
}

bool rasterizeSvg(const std::string& path, BakedImage& out, std::string& error) {
    SDL_Surface* image = IMG_Load(path.c_str());
    if (!image) {
        error = IMG_GetError();
        return false;
    }
    // RGBA32 means R, G, B, A in memory order on any machine, the layout encodeBaked reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(image);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.w = rgba->w, out.h = rgba->h;
    out.rgba.resize(std::size_t(out.w) * std::size_t(out.h) * 4);
    SDL_LockSurface(rgba);
    // Surface rows may be padded to a pitch above w * 4, while `out` is packed, so rows are copied
    // singly.
    for (int y = 0; y < out.h; ++y)
        std::memcpy(out.rgba.data() + std::size_t(y) * std::size_t(out.w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    std::size_t(out.w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool loadBaked(const std::string& path, BakedImage& out, std::string& error) {
    std::vector<std::uint8_t> data;
    if (!readFile(path, data, error)) return false;
    if (!decodeBaked(data.data(), data.size(), out, error)) {
        // Only decoding errors get the path added; readFile's reasons already name it.
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool readBakedContent(const std::string& path, std::vector<std::uint8_t>& data,
                      std::string& error) {
    return readFile(path, data, error);
}

bool checkBakedFile(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> data;
    if (!readFile(path, data, error)) {
        error = "it cannot be read";
        return false;
    }
    return checkBaked(data.data(), data.size(), error);
}

}  // namespace engine
