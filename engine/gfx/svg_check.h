// Whether an SVG file is a whole XML document. SDL_image's SVG reader takes what it can
// of a damaged file (a file cut short draws its first shapes, or nothing, without an
// error), so a check that must know whether art is intact parses it as XML first.
#pragma once

#include <string>

namespace engine {

// Whether `path` holds one well-formed XML document; false with the reason ("line 3:
// mismatched tag", "it cannot be read") in `error`.
bool isWholeXml(const std::string& path, std::string& error);

}  // namespace engine
