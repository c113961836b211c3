/*
 * Turns a surface into PNG bytes held in a string, then hands the finished bytes to
 * writeFileAtomic. SDL_image writes through an SDL_RWops whose callbacks share a Bytes record: the
 * target string and the current position. Nothing touches the disk until encoding has succeeded.
 */
#include "engine/platform/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/platform/files.h"

namespace engine {

namespace {

// An SDL_RWops that writes into a std::string (SDL has none that grows).
struct Bytes {
    std::string* out;
    std::size_t at = 0;
};

Bytes& bytesOf(SDL_RWops* rw) { return *static_cast<Bytes*>(rw->hidden.unknown.data1); }

Sint64 bytesSize(SDL_RWops* rw) { return static_cast<Sint64>(bytesOf(rw).out->size()); }

// Moving past the end is allowed and does not grow the string; only a write does. With 10 bytes
// held, an offset of -4 from the end gives 6.
Sint64 bytesSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Bytes& b = bytesOf(rw);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(b.at)
                                                : static_cast<Sint64>(b.out->size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    b.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(b.at);
}

size_t bytesRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Overwrites from the position on and grows the string only for what passes its end: 4 bytes
// written at 8 of 10 make 12. The result counts items, not bytes, as SDL expects.
size_t bytesWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Bytes& b = bytesOf(rw);
    const std::size_t n = size * count;
    if (b.out->size() < b.at + n) b.out->resize(b.at + n);
    std::memcpy(b.out->data() + b.at, data, n);
    b.at += n;
    return count;
}

int bytesClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool encodePng(SDL_Surface* image, std::string& out, std::string& error) {
    out.clear();
    Bytes bytes{&out};
    // The stream points at the local `bytes`, so it must not outlive this call; the 1 given to
    // IMG_SavePNG_RW makes SDL_image close it.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = bytesSize;
    rw->seek = bytesSeek;
    rw->read = bytesRead;
    rw->write = bytesWrite;
    rw->close = bytesClose;
    if (IMG_SavePNG_RW(image, rw, 1) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

std::string writePngFile(SDL_Surface* image, const std::string& path) {
    std::string png, error;
    if (!encodePng(image, png, error) || !writeFileAtomic(path, png, error))
        return "cannot write " + path + " (" + error + ")";
    return "";
}

}  // namespace engine
