/*
 * Works out, for the scene tests, where a mesh point lies in the world under its node's evaluated
 * matrix, and how deep that point sits in front of the first camera. Both functions read node
 * matrices and positions left by the last lib3ds_file_eval, so the caller evaluates a frame first.
 */
#include "scene_geometry.h"

#include <lib3ds/camera.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

namespace {

// Treats the point as a row vector with w = 1 multiplied by m, so row 3 of m supplies the
// translation.
void transform(const Lib3dsMatrix m, const float in[3], float out[3])
{
    for (int r = 0; r < 3; ++r) out[r] = m[0][r] * in[0] + m[1][r] * in[1] + m[2][r] * in[2] + m[3][r];
}

}  // namespace

float viewDepth(Lib3dsFile* file, const float world[3])
{
    // Depth 0 comes back when there is no camera or its camera or target node is missing.
    if (!file->cameras) return 0;
    Lib3dsNode* camera = lib3ds_file_node_by_name(file, file->cameras->name, LIB3DS_CAMERA_NODE);
    Lib3dsNode* target = lib3ds_file_node_by_name(file, file->cameras->name, LIB3DS_TARGET_NODE);
    if (!camera || !target) return 0;
    Lib3dsMatrix view;
    lib3ds_matrix_camera(view, camera->data.camera.pos, target->data.target.pos, camera->data.camera.roll);
    float seen[3];
    transform(view, world, seen);
    // The view turns by -90 degrees about x after this matrix: its y becomes the depth.
    return seen[1];
}

void worldPoint(Lib3dsNode* node, Lib3dsMesh* mesh, int i, float out[3])
{
    Lib3dsMatrix inverse;
    // Undoes the mesh matrix to get the point back in object space, subtracts the node's pivot,
    // then applies the node's evaluated matrix.
    lib3ds_matrix_copy(inverse, mesh->matrix);
    lib3ds_matrix_inv(inverse);
    float local[3];
    transform(inverse, mesh->pointL[i].pos, local);
    for (int k = 0; k < 3; ++k) local[k] -= node->data.object.pivot[k];
    transform(node->matrix, local, out);
}
