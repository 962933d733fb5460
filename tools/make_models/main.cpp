// make_models OUTDIR: writes the demo's two 3DS scenes, rirazaz2.3ds and mond.3ds.
#include "models.h"

#include <lib3ds/file.h>

#include <cstdio>
#include <string>

namespace {

bool save(Lib3dsFile* file, const std::string& path)
{
    // The file is freed whether or not the save succeeded, so the caller must not touch it after
    // this call.
    const bool saved = lib3ds_file_save(file, path.c_str());
    lib3ds_file_free(file);
    if (!saved) std::fprintf(stderr, "make_models: cannot write %s\n", path.c_str());
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_models OUTDIR\n");
        return 2;
    }
    const std::string outdir = argv[1];
    // The && short-circuits: if rirazaz2.3ds cannot be written, the moon model is never built and
    // the exit code is 1. A wrong argument count gives 2.
    const bool ok =
        save(buildGreetingsModel(), outdir + "/rirazaz2.3ds") && save(buildMoonModel(), outdir + "/mond.3ds");
    return ok ? 0 : 1;
}
