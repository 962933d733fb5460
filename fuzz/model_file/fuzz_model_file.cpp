// Feeds arbitrary bytes to readModelBytes and, when it accepts them, does
// with the file what the demo does: steps the animation through its frames,
// computes every mesh's normals, then frees it. lib3ds must never refuse
// what the chunk check let through: it loses the object it was reading, and
// it keeps its chunk nesting in a fixed buffer that each failed read leaves
// one level deeper, so a process that sees a few dozen such files aborts.
#include "models/model_file.h"

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <lib3ds/types.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModelRefusal refusal;
    Lib3dsFile* file = readModelBytes(data, size, &refusal);
    if (refusal == ModelRefusal::READER) abort();
    if (!file) return 0;
    const float frames = float(file->frames);
    for (float frame : {0.0f, frames / 3, frames}) lib3ds_file_eval(file, frame);
    for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
        std::vector<Lib3dsVector> normals(size_t(mesh->faces) * 3);
        lib3ds_mesh_calculate_normals(mesh, normals.data());
    }
    lib3ds_file_free(file);
    return 0;
}
