#include "app/asset_check.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/gfx/sprite.h"
#include "game/game_assets.h"

namespace fs = std::filesystem;

std::string findAssets() {
    char* base = SDL_GetBasePath();
    if (!base) return PETALS_BUILD_ASSETS;
    const fs::path here = fs::path(base).parent_path();  // the base path ends in '/'
    SDL_free(base);
    std::error_code error;
    if (fs::exists(here / "assets" / "sprites" / "manifest.txt", error))
        return (here / "assets").string();
    const fs::path installed = here.parent_path() / "share" / "petals";
    if (fs::exists(installed, error) || here.filename() == "bin") return installed.string();
    return PETALS_BUILD_ASSETS;
}

namespace {

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A frame is an SVG, as the sprite loader counts them (it reads the build's baked image
// in its place when there is a good one): a picture without its SVG is no frame.
bool hasFrame(const fs::path& sprite, int k) {
    return isFile(sprite / (std::to_string(k) + ".svg"));
}

std::string folderProblem(const char* what, const fs::path& dir) {
    std::error_code error;
    if (!fs::is_directory(dir, error))
        return std::string("the ") + what + " folder " + dir.string() + " is missing";
    return "";
}

// The first of `frames` (in their order) that engine::checkFrame refuses, with its
// reason; empty when all can be drawn. One thread: reading the codes of every baked
// picture takes about 1.5 ms here, and threads sharing it finish later, not sooner, on
// a busy machine, where each waits for a core.
std::pair<std::string, std::string> firstUndrawable(const fs::path& sprites,
                                                    const std::vector<std::string>& frames) {
    for (const std::string& frame : frames)
        if (std::string why; !engine::checkFrame((sprites / frame).string(), why))
            return {frame, why};
    return {};
}

}  // namespace

std::string checkAssets(const std::string& dirText) {
    const fs::path dir(dirText);
    const fs::path sprites = dir / "sprites", fonts = dir / "fonts", sounds = dir / "sounds";
    if (std::string problem = folderProblem("assets", dir); !problem.empty()) return problem;
    for (const auto& [what, path] :
         {std::pair{"sprites", sprites}, std::pair{"fonts", fonts}, std::pair{"sounds", sounds}})
        if (std::string problem = folderProblem(what, path); !problem.empty()) return problem;

    const std::string inSprites = "the sprites folder " + sprites.string() + " ";
    std::ifstream manifest(sprites / "manifest.txt");
    if (!manifest) return inSprites + "is missing manifest.txt";
    std::vector<std::string> found;  // every frame, as "<sprite>/<k>.svg"
    std::string line;
    while (std::getline(manifest, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string name;
        if (!(fields >> name)) continue;
        // Frames are numbered from 0 without gaps; a gap would silently drop the rest.
        int frames = 0;
        while (hasFrame(sprites / name, frames)) ++frames;
        if (frames == 0) return inSprites + "is missing " + name + "/0.svg";
        if (hasFrame(sprites / name, frames + 1))
            return inSprites + "is missing " + name + "/" + std::to_string(frames) + ".svg";
        for (const auto& [needy, count] : kGameFrames)
            if (name == needy && frames < count)
                return inSprites + "is missing " + name + "/" + std::to_string(frames) + ".svg";
        for (int k = 0; k < frames; ++k) found.push_back(name + "/" + std::to_string(k) + ".svg");
    }
    // A frame that is there but cannot be drawn is as broken as a missing one.
    if (const auto [frame, why] = firstUndrawable(sprites, found); !frame.empty())
        return inSprites + "cannot draw " + frame + ": " + why;
    for (const std::string_view font : kGameFonts)
        if (!isFile(fonts / (std::string(font) + ".ttf")))
            return "the fonts folder " + fonts.string() + " is missing " + std::string(font) +
                   ".ttf";
    for (const std::string_view sound : kGameSounds)
        if (!isFile(sounds / (std::string(sound) + ".wav")))
            return "the sounds folder " + sounds.string() + " is missing " + std::string(sound) +
                   ".wav";
    return "";
}
