// make_soundtrack OUTDIR: writes OUTDIR/houze.mp3.
#include "soundtrack.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_soundtrack OUTDIR\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/houze.mp3";
    // The whole piece is rendered and encoded into memory before the output file is opened.
    const std::vector<uint8_t> mp3 = encodeSoundtrack(renderSoundtrack());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), std::streamsize(mp3.size()));
    // A failed open also leaves the stream failed, so this one check covers both opening and
    // writing.
    if (!out) {
        std::fprintf(stderr, "make_soundtrack: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
