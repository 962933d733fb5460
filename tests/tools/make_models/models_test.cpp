// The generated 3DS scenes hold what the demo's model loader and renderer rely on.
#include "model_cases.h"

#include <lib3ds/camera.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Each parameter gives one scene, loaded in SetUp through savedAndLoaded. A null result stops
// SetUp with a fatal failure, and GoogleTest then skips the test body, so every test can
// dereference file.
class GeneratedModel : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override
    {
        file = savedAndLoaded(GetParam());
        ASSERT_NE(file, nullptr) << "lib3ds could not write and read " << GetParam().fileName;
    }
    FilePtr file;
};

// Depth-first, pre-order walk: each node is visited before its childs list, then its next sibling.
// The order is fixed for a given file, so snapshots taken at different frames line up by index.
void forEachNode(Lib3dsNode* first, const std::function<void(Lib3dsNode*)>& visit)
{
    for (Lib3dsNode* node = first; node; node = node->next) {
        visit(node);
        forEachNode(node->childs, visit);
    }
}

// Only object nodes count as drawn; the "$$$DUMMY" placeholders and camera, target and light nodes
// are skipped.
bool isDrawable(const Lib3dsNode* node)
{
    return node->type == LIB3DS_OBJECT_NODE && std::strcmp(node->name, "$$$DUMMY") != 0;
}

TEST_P(GeneratedModel, HasAnimationAndAFirstCameraWithBothNodes)
{
    EXPECT_GT(file->frames, 0);
    ASSERT_NE(file->cameras, nullptr);
    // The demo looks through the camera that sorts first; a spare one must not win.
    ASSERT_NE(file->cameras->next, nullptr);
    // strcmp below zero means the first camera's name sorts strictly before the second's, which
    // also rules out two cameras with the same name.
    EXPECT_LT(std::strcmp(file->cameras->name, file->cameras->next->name), 0);
    EXPECT_STREQ(file->cameras->name, "Camera01");
    // Evaluating frame 0 fills the nodes' data, including the field of view read below.
    lib3ds_file_eval(file.get(), 0);
    // The camera and its target are separate nodes that share the camera's name and differ only by
    // node type.
    Lib3dsNode* camera = lib3ds_file_node_by_name(file.get(), file->cameras->name, LIB3DS_CAMERA_NODE);
    Lib3dsNode* target = lib3ds_file_node_by_name(file.get(), file->cameras->name, LIB3DS_TARGET_NODE);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(target, nullptr);
    // The field of view must lie strictly between 20 and 90.
    EXPECT_GT(camera->data.camera.fov, 20);
    EXPECT_LT(camera->data.camera.fov, 90);
}

TEST_P(GeneratedModel, LightsNeedNoMoreThanTwoGlLights)
{
    // Omni lights share a GL light until a spot light moves on to the next one;
    // a third GL light would stay switched on for every later scene.
    int glLights = 0, pendingOmni = 0, spots = 0;
    // Worked through: omni, spot, omni gives glLights 1 after the spot and 1 pending at the end,
    // so 2; spot, omni, omni also gives 2, and spot, spot gives 2 with nothing pending.
    for (Lib3dsLight* light = file->lights; light; light = light->next) {
        if (light->next) {
            // Strictly ascending names also rule out two lights with the same name.
            EXPECT_LT(std::strcmp(light->name, light->next->name), 0) << "lights out of name order";
        }
        if (light->spot_light) {
            ++glLights;
            ++spots;
            pendingOmni = 0;
        } else {
            pendingOmni = 1;
        }
    }
    glLights += pendingOmni;
    EXPECT_GE(spots, 1);
    EXPECT_EQ(glLights, 2);
}

TEST_P(GeneratedModel, EveryDrawnNodeHasAMeshWithKnownDistinctMaterials)
{
    int drawn = 0;
    std::set<std::string> used;
    // Only faces of drawn nodes add to used, so a material used just by a dummy or an undrawn mesh
    // counts as unused.
    forEachNode(file->nodes, [&](Lib3dsNode* node) {
        if (!isDrawable(node)) return;
        ++drawn;
        Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file.get(), node->name);
        // An ASSERT inside the lambda only returns from the lambda, so the walk goes on to the
        // remaining nodes.
        ASSERT_NE(mesh, nullptr) << node->name;
        EXPECT_GT(mesh->faces, 0u) << node->name;
        for (Lib3dsDword i = 0; i < mesh->faces; ++i) {
            const Lib3dsFace& face = mesh->faceL[i];
            ASSERT_NE(lib3ds_file_material_by_name(file.get(), face.material), nullptr)
                << node->name << " face " << i << " material '" << face.material << "'";
            // Face indices must lie below the point count; the volume and clip-plane tests index
            // pointL with them without checking.
            ASSERT_LT(face.points[0], mesh->points);
            ASSERT_LT(face.points[1], mesh->points);
            ASSERT_LT(face.points[2], mesh->points);
            used.insert(face.material);
        }
    });
    EXPECT_GE(drawn, 5);
    // A material's look is its diffuse RGB, specular RGB and shininess, compared by exact float
    // equality. The set ends up as large as the material count only if no two tuples match.
    std::set<std::tuple<float, float, float, float, float, float, float>> looks;
    int materials = 0;
    for (Lib3dsMaterial* m = file->materials; m; m = m->next, ++materials) {
        // Every material in the file must appear on at least one face of a drawn mesh.
        EXPECT_TRUE(used.count(m->name)) << "unused material " << m->name;
        looks.insert({m->diffuse[0], m->diffuse[1], m->diffuse[2], m->specular[0], m->specular[1], m->specular[2],
                      m->shininess});
    }
    EXPECT_GE(materials, 4);
    EXPECT_EQ(looks.size(), static_cast<size_t>(materials)) << "two materials look the same";
}

TEST_P(GeneratedModel, MeshesFaceOutwardsAndAreSmoothed)
{
    // Back faces are culled: a mesh wound inside out would show its far side.
    // Its enclosed volume (divergence theorem) is then negative.
    for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
        double volume = 0;
        int smoothed = 0;
        for (Lib3dsDword i = 0; i < mesh->faces; ++i) {
            const Lib3dsFace& face = mesh->faceL[i];
            const float* a = mesh->pointL[face.points[0]].pos;
            const float* b = mesh->pointL[face.points[1]].pos;
            const float* c = mesh->pointL[face.points[2]].pos;
            // Row 3 of the mesh matrix is its translation; measuring from there keeps the vectors
            // short around the mesh.
            const double o[3] = {mesh->matrix[3][0], mesh->matrix[3][1], mesh->matrix[3][2]};
            const double u[3] = {a[0] - o[0], a[1] - o[1], a[2] - o[2]}, v[3] = {b[0] - o[0], b[1] - o[1], b[2] - o[2]},
                         w[3] = {c[0] - o[0], c[1] - o[1], c[2] - o[2]};
            // This is the triple product u·(v×w) over 6, the signed volume of the tetrahedron from
            // o to the face. With o at 0 and a, b, c the three unit axes, it gives 1·(1·1 − 0)/6 =
            // 1/6, and that face's normal (b−a)×(c−a) = (1,1,1) points away from o.
            volume += (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                       u[2] * (v[0] * w[1] - v[1] * w[0])) /
                      6;
            smoothed += face.smoothing != 0;
        }
        EXPECT_GT(volume, 0) << mesh->name;
        // Meshes whose names begin with "Rock" don't need any smoothing groups.
        if (std::strncmp(mesh->name, "Rock", 4) != 0) {
            EXPECT_GT(smoothed, 0) << mesh->name << " has no smoothing groups";
        }
    }
}

TEST_P(GeneratedModel, AnimationLoopsWithoutASeam)
{
    // The frame counter wraps from the last frame to 0: both must show the same pose.
    std::vector<std::vector<float>> first, last, middle;
    // Appends each node's 4×4 matrix as 16 floats, in walk order, after evaluating the given
    // frame.
    auto snapshot = [&](float frame, std::vector<std::vector<float>>& into) {
        lib3ds_file_eval(file.get(), frame);
        forEachNode(file->nodes,
                    [&](Lib3dsNode* node) { into.emplace_back(&node->matrix[0][0], &node->matrix[0][0] + 16); });
    };
    snapshot(0, first);
    // The frame equal to frames stands for the last frame, the one that wraps round to 0.
    snapshot(static_cast<float>(file->frames), last);
    snapshot(static_cast<float>(file->frames) / 2, middle);
    ASSERT_EQ(first.size(), last.size());
    int moving = 0;
    for (size_t n = 0; n < first.size(); ++n) {
        for (int k = 0; k < 16; ++k) {
            // Flat elements 12 to 15 are row 3, the translation; the other elements hold rotation
            // and scale, which must match far more closely.
            const float tolerance = k >= 12 ? 0.5f : 2e-3f;  // translation in scene units
            EXPECT_NEAR(first[n][k], last[n][k], tolerance) << "node " << n << " element " << k;
        }
        // Any exact difference at the half-way frame counts the node as moving, and at least 5
        // nodes must move.
        if (first[n] != middle[n]) ++moving;
    }
    EXPECT_GE(moving, 5);
}

TEST_P(GeneratedModel, StaysBetweenTheClipPlanes)
{
    // The demo's projection keeps depths between 100 and 20000 only.
    for (int step = 0; step < 12; ++step) {
        // Samples 12 evenly spaced frames from 0 up to 11/12 of frames; with 240 frames these are
        // 0, 20, …, 220.
        const float frame = static_cast<float>(file->frames) * step / 12;
        lib3ds_file_eval(file.get(), frame);
        forEachNode(file->nodes, [&](Lib3dsNode* node) {
            if (!isDrawable(node)) return;
            Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(file.get(), node->name);
            if (!mesh) return;
            // Start values that any real depth replaces.
            float nearest = 1e30f, farthest = -1e30f;
            for (Lib3dsDword i = 0; i < mesh->points; ++i) {
                float world[3];
                worldPoint(node, mesh, static_cast<int>(i), world);
                const float depth = viewDepth(file.get(), world);
                nearest = std::fmin(nearest, depth);
                farthest = std::fmax(farthest, depth);
            }
            // The nearest point must be more than 500 deep, five times the near plane, and the
            // farthest point less than 20000 deep.
            EXPECT_GT(nearest, 100 * 5) << node->name << " at frame " << frame;
            EXPECT_LT(farthest, 20000) << node->name << " at frame " << frame;
        });
    }
}

TEST_P(GeneratedModel, SameBytesEveryBuild)
{
    // Builds a fresh scene, saves it, reads back the saved bytes and removes the file, so the two
    // builds compare only what lib3ds wrote.
    auto builtBytes = [](const ModelCase& model, const std::string& path) {
        FilePtr built(model.build());
        EXPECT_TRUE(lib3ds_file_save(built.get(), path.c_str()));
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        std::remove(path.c_str());
        return bytes;
    };
    const std::string path = modelPath(GetParam());
    // The two saves use different paths, so the second can't read back the first one's file.
    const std::vector<char> once = builtBytes(GetParam(), path), twice = builtBytes(GetParam(), path + ".again");
    EXPECT_GT(once.size(), 10000u);
    EXPECT_TRUE(once == twice);
}

// The first four characters of fileName name each case; GoogleTest rejects names that repeat or
// hold characters other than letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Models, GeneratedModel, ::testing::ValuesIn(MODEL_CASES),
                         [](const auto& info) { return std::string(info.param.fileName).substr(0, 4); });

}  // namespace
