// PNG files of the file area: a picture is encoded in memory and then written with
// writeFileAtomic (engine/platform/files.h), so a PNG gets the same guarantees as the
// save file: never half a file, never written through a link left beside it, and a
// failure that gives the system's reason.
#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// Encodes `image` as PNG bytes into `out`; false with SDL_image's reason in `error`.
bool encodePng(SDL_Surface* image, std::string& out, std::string& error);

// Writes `image` as the PNG file `path` (it does not free the image). Returns why it
// failed ("cannot write <path> (<reason>)"), or "" when it is written.
std::string writePngFile(SDL_Surface* image, const std::string& path);

}  // namespace engine
