// Writes the picture fuzz target's seed PNGs into a folder: every form of png_forms.h at
// 9 x 7 pixels (odd sides, so packed rows end inside a byte and every Adam7 pass has
// pixels), named <form>.png.
//   picture_corpus tests/fuzz/corpus/picture
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/png_forms.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_corpus FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const testing_support::PngForm& form : testing_support::pngForms()) {
        const std::string png = testing_support::encodePng(form, 9, 7);
        std::ofstream out(folder / (form.name + ".png"), std::ios::binary | std::ios::trunc);
        if (!out.write(png.data(), std::streamsize(png.size()))) {
            std::fprintf(stderr, "picture_corpus: cannot write %s.png in %s\n", form.name.c_str(),
                         argv[1]);
            return 1;
        }
    }
    return 0;
}
