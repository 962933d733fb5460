/*
 * Builds and saves the 3DS scenes that the model tests share. boxScene puts a material, a camera
 * and a box on a ModelWriter, then saveScene or saveBoxScene finishes the scene, writes it with
 * lib3ds and frees it. Paths sit in the test temp folder and carry the process id, so test
 * processes running side by side do not overwrite each other's files. cutCopy makes cut copies
 * there for the damage tests.
 */
#include "model_fixtures.h"

#include "box_scene.h"

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

ModelWriter boxScene(int frames)
{
    ModelWriter model = beginModel(frames);
    addMaterial(model, BOX_MATERIAL, {1, 0, 0}, {1, 1, 1}, 0.5f);
    addCamera(model, "Camera01", {0, -1000, 0}, {0, 0, 0}, 45);
    addBox(model, "Box", nullptr, BOX_MATERIAL);
    return model;
}

Lib3dsNode* addBox(ModelWriter& model, const char* name, Lib3dsNode* parent, const char* material)
{
    addMesh(model, name, box({400, 400, 400}, material), {0, 0, 0});
    return addObjectNode(model, name, parent, {0, 0, 0});
}

std::string saveScene(ModelWriter& model, const std::string& name)
{
    finishModel(model);
    const std::string path = ::testing::TempDir() + "/models_" + std::to_string(getpid()) + "_" + name + ".3ds";
    EXPECT_TRUE(lib3ds_file_save(model.file, path.c_str())) << path;
    lib3ds_file_free(model.file);
    model.file = nullptr;
    return path;
}

std::string cutCopy(const std::string& path, size_t size, const std::string& name)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    // A size past the end keeps the whole file, because min caps it at the file's length.
    bytes.resize(std::min(size, bytes.size()));
    const std::string out = ::testing::TempDir() + "/models_" + std::to_string(getpid()) + "_" + name;
    std::ofstream(out, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return out;
}

std::string sharedModelPath(const std::string& fileName)
{
    return std::string(DEMO_SHARED_DIR) + "/fixtures/3ds-real/" + fileName;
}

std::string keptModelPath(const std::string& fileName)
{
    return std::string(DEMO_SOURCE_DIR) + "/tests/fixtures/3ds/" + fileName;
}

void saveBoxScene(const std::string& path)
{
    ModelWriter model = boxScene(100);
    // Unlike saveScene, the path is the caller's, and model.file is left as it is because model
    // goes out of scope here.
    finishModel(model);
    EXPECT_TRUE(lib3ds_file_save(model.file, path.c_str())) << path;
    lib3ds_file_free(model.file);
}
