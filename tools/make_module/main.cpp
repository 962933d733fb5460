// make_module OUTDIR: writes OUTDIR/chip.mod.
#include "chip_song.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    // Exactly one argument, the output directory, is accepted; anything else prints usage and
    // exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_module OUTDIR\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/chip.mod";
    const std::vector<uint8_t> bytes = makeChipModule();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open and a failed write both leave the stream failed, and either exits with status
    // 1.
    if (!out) {
        std::fprintf(stderr, "make_module: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
