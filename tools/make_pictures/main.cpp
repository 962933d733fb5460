// make_pictures OUTDIR
// make_pictures --contact-sheet FILE.png OUTDIR
// Writes the demo's 44 pictures as JPEG files into OUTDIR, and on request a
// contact sheet of them.
#include "contact_sheet.h"
#include "picture_set.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: make_pictures [--contact-sheet FILE.png] OUTDIR\n");
    // Exit status 2 marks a usage error.
    return 2;
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // Truncation replaces any earlier file of the same name.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state after flushing reflects any failure in the write as well.
    return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string sheetPath;
    std::string outDir;
    // Only the two exact argument forms are accepted, and anything else prints the usage.
    if (argc == 2) {
        outDir = argv[1];
    } else if (argc == 4 && std::string(argv[1]) == "--contact-sheet") {
        sheetPath = argv[2];
        outDir = argv[3];
    } else {
        return usage();
    }

    std::error_code error;
    // The error is ignored here. A directory that cannot be made shows up as a failure to write
    // the first file.
    std::filesystem::create_directories(outDir, error);
    const std::vector<pictures::Picture> generated = pictures::makePictures();
    for (const pictures::Picture& picture : generated) {
        // Each picture's name becomes its file name inside OUTDIR.
        const std::filesystem::path path = std::filesystem::path(outDir) / picture.name;
        if (!writeFile(path, picture.jpeg)) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // The sheet is drawn only after every JPEG has been written.
    if (!sheetPath.empty() && !pictures::writeContactSheet(generated, sheetPath)) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", sheetPath.c_str());
        return 1;
    }
    return 0;
}
