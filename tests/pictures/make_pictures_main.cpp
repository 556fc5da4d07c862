// Writes the screen pictures of the user guide, or checks them.
//
//   make_pictures <directory>          writes <directory>/<scene>.svg
//   make_pictures --check <directory>  renders every scene afresh and
//                                      compares it with the file there
//
// Exit status: 0 when all is written or all pictures match, 1 when a picture
// differs or is missing (each one is named on standard error), 2 on a wrong
// call or a scene that cannot be rendered.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/pictures/picture_scenes.h"
#include "tests/support/scratch_directory.h"

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (!(argc == 2 || check)) {
        std::fprintf(stderr, "usage: make_pictures [--check] <directory>\n");
        return 2;
    }
    const std::filesystem::path directory = std::filesystem::absolute(argv[argc - 1]);
    int differing = 0;
    try {
        for (const Pictures::Scene& scene : Pictures::AllScenes()) {
            const std::string svg = Pictures::RenderScene(scene);
            const std::string file = (directory / (scene.name + ".svg")).string();
            if (!check) {
                TestSupport::WriteWholeFile(file, svg);
                continue;
            }
            if (!TestSupport::FileExists(file)) {
                std::fprintf(stderr, "missing: %s\n", file.c_str());
                ++differing;
            } else if (TestSupport::ReadWholeFile(file) != svg) {
                std::fprintf(stderr, "differs: %s\n", file.c_str());
                ++differing;
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_pictures: %s\n", failure.what());
        return 2;
    }
    if (differing) {
        std::fprintf(stderr, "%d picture(s) out of date: run tools/make-pictures and look at the result\n", differing);
        return 1;
    }
    return 0;
}
