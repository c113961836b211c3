/*
 * Reads a file in chunks and feeds each to one expat parser, stopping at the first read or syntax
 * error.
 */
#include "engine/gfx/svg_check.h"

#include <expat.h>

#include <fstream>
#include <memory>

namespace engine {

bool isWholeXml(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "it cannot be read";
        return false;
    }
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser) {
        error = "no XML parser could be made";
        return false;
    }
    char chunk[16384];
    for (;;) {
        file.read(chunk, sizeof chunk);
        const std::streamsize got = file.gcount();
        if (file.bad()) {
            error = "it cannot be read";
            return false;
        }
        // A short read sets the end-of-file state, so its bytes go in as the final chunk; expat
        // then rejects a document still unfinished. A file of exactly 16384 bytes takes a second
        // round, which passes 0 bytes as final.
        const bool last = !file;
        if (XML_Parse(parser.get(), chunk, static_cast<int>(got), last) != XML_STATUS_OK) {
            error = "line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                    XML_ErrorString(XML_GetErrorCode(parser.get()));
            return false;
        }
        if (last) return true;
    }
}

}  // namespace engine
