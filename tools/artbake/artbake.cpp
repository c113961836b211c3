// artbake: rasterizes the game's SVG art at build time into baked images.
//
//   artbake <sprites folder>
//
// For every sprite of <sprites folder>/manifest.txt and every frame <name>/<k>.svg it
// writes <name>/<k>.pxl next to it: the pixels exactly as the game would rasterize the
// SVG itself (SDL2_image), in the compact form of engine/gfx/baked_image.h, so the game
// reads them instead of rasterizing at every start. The SVG stays the source: the build
// runs this whenever the art changes. An SVG that cannot be rasterized gets no baked
// image (an old one is removed), and the game reports it when it loads the sprite.
// Exit status: 0, or 1 when the manifest is missing or a file cannot be written.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/gfx/baked_image.h"

namespace fs = std::filesystem;

namespace {

// Bakes one SVG; false only when the baked file cannot be written.
bool bake(const fs::path& svg, int& baked) {
    fs::path out = svg;
    out.replace_extension(".pxl");
    engine::BakedImage image;
    std::string why;
    if (!engine::rasterizeSvg(svg.string(), image, why)) {
        std::fprintf(stderr, "artbake: %s: %s; left to the game\n", svg.string().c_str(),
                     why.c_str());
        std::error_code ignored;
        fs::remove(out, ignored);
        return true;
    }
    const std::vector<std::uint8_t> data =
        engine::encodeBaked(image.rgba.data(), image.w, image.h, image.w * 4);
    // Written aside and renamed into place, so an interrupted build leaves no half file.
    const fs::path partial = out.string() + ".part";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!file) {
            std::fprintf(stderr, "artbake: cannot write %s\n", partial.string().c_str());
            return false;
        }
    }
    std::error_code error;
    fs::rename(partial, out, error);
    if (error) {
        std::fprintf(stderr, "artbake: cannot move %s into place: %s\n", partial.string().c_str(),
                     error.message().c_str());
        return false;
    }
    ++baked;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artbake <sprites folder>\n");
        return 2;
    }
    const fs::path base = argv[1];
    std::ifstream manifest(base / "manifest.txt");
    if (!manifest) {
        std::fprintf(stderr, "artbake: no manifest in %s\n", base.string().c_str());
        return 1;
    }
    int baked = 0;
    bool ok = true;
    for (std::string line; std::getline(manifest, line);) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string name;
        if (!(fields >> name)) continue;
        for (int k = 0;; ++k) {
            const fs::path svg = base / name / (std::to_string(k) + ".svg");
            if (!fs::exists(svg)) break;
            ok = bake(svg, baked) && ok;
        }
    }
    std::printf("artbake: %d images baked in %s\n", baked, base.string().c_str());
    return ok ? 0 : 1;
}
