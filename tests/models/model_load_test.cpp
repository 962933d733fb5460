// Loading a 3DS file into a Model and stepping its animation.
#include "model_fixtures.h"
#include "models/chunk_check.h"
#include "models/model.h"
#include "models/model_file.h"

#include <gtest/gtest.h>
#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<unsigned char> bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Frees the loaded file at the end of scope, even when an ASSERT returns early from the test body.
struct ModelFreer {
    Model& model;
    ~ModelFreer()
    {
        if (model.file) lib3ds_file_free(model.file);
    }
};

class ModelLoad : public ::testing::Test {
protected:
    // Threadsafe death tests re-run the test binary up to the one test in the child, instead of
    // forking the running process with its state.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ModelLoad, AdvanceRunsThroughTheLastFrameThenWrapsToZero)
{
    struct Case {
        int frames, advances;
        float expected;
    };
    // With 100 frames, 100 advances reach frame 100, a 101st wraps to 0 and a 102nd gives 1. A
    // 0-frame scene stays on 0, and a 1-frame scene goes 1, then 0.
    const Case cases[] = {{100, 100, 100}, {100, 101, 0}, {100, 102, 1}, {0, 1, 0}, {0, 7, 0}, {1, 1, 1}, {1, 2, 0}};
    for (const Case& c : cases) {
        ModelWriter scene = boxScene(c.frames);
        Model model;
        model.load(saveScene(scene, "frames" + std::to_string(c.frames)).c_str());
        ModelFreer freer{model};
        EXPECT_EQ(model.currentFrame, 0);
        for (int i = 0; i < c.advances; ++i) model.advance();
        EXPECT_EQ(model.currentFrame, c.expected) << c.frames << " frames, " << c.advances << " advances";
    }
}

// lib3ds writes its cameras sorted; swapping two names of one length in the
// bytes puts the later name first on disk.
TEST_F(ModelLoad, LooksThroughTheCameraWhoseNameSortsFirstWhateverTheOrderOnDisk)
{
    ModelWriter scene = beginModel(10);
    addMaterial(scene, BOX_MATERIAL, {1, 0, 0}, {1, 1, 1}, 0.5f);
    addBox(scene, "Box", nullptr, BOX_MATERIAL);
    addCamera(scene, "ViewA", {0, -1000, 0}, {0, 0, 0}, 45);
    addCamera(scene, "ViewB", {0, -2000, 0}, {0, 0, 0}, 30);
    const std::string path = saveScene(scene, "two_cameras");
    std::vector<unsigned char> bytes = bytesOf(path);
    // Swaps the letter after every "View", so ViewA's camera at -1000 is now named ViewB and sits
    // first, and ViewA names the second camera at -2000. Both names have the same length, so no
    // chunk length changes.
    for (size_t i = 0; i + 5 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "View", 4) == 0) bytes[i + 4] = bytes[i + 4] == 'A' ? 'B' : 'A';
    writeBytes(path, bytes);

    // The edited bytes must still read as a whole file before the choice of camera means anything.
    Lib3dsFile* raw = readModelFile(path.c_str());
    ASSERT_NE(raw, nullptr);
    lib3ds_file_free(raw);

    Model model;
    model.load(path.c_str());
    ModelFreer freer{model};
    ASSERT_STREQ(model.cameraName, "ViewA");
    const Lib3dsCamera* chosen = lib3ds_file_camera_by_name(model.file, "ViewA");
    // A position of -2000 shows the choice went by name and not by order on disk.
    EXPECT_FLOAT_EQ(chosen->position[1], -2000) << "the camera first on disk was ViewB";

    // A cameraName set before load is kept rather than replaced by the first name.
    Model preset;
    preset.cameraName = "ViewB";
    preset.load(path.c_str());
    ModelFreer presetFreer{preset};
    EXPECT_STREQ(preset.cameraName, "ViewB");
}

TEST_F(ModelLoad, PosesTheNodesAtFrameZero)
{
    ModelWriter scene = boxScene(20);
    Lib3dsNode* box = lib3ds_file_node_by_name(scene.file, "Box", LIB3DS_OBJECT_NODE);
    // Drops the box's position keys and nulls the list, so the two added keys are the only ones: x
    // is 50 at frame 0 and 250 at frame 20.
    lib3ds_lin3_track_free_keys(&box->data.object.pos_track);
    box->data.object.pos_track.keyL = nullptr;
    addKey(box->data.object.pos_track, 0, {50, 0, 0});
    addKey(box->data.object.pos_track, 20, {250, 0, 0});
    Model model;
    model.load(saveScene(scene, "posed").c_str());
    ModelFreer freer{model};
    const Lib3dsNode* loaded = lib3ds_file_node_by_name(model.file, "Box", LIB3DS_OBJECT_NODE);
    // Row 3 of the node matrix holds the translation, so 50 shows load evaluated frame 0.
    EXPECT_FLOAT_EQ(loaded->matrix[3][0], 50);
}

TEST_F(ModelLoad, EndsTheProcessWithStatusOneForAFileItCannotUse)
{
    ModelWriter whole = boxScene(10);
    const std::string good = saveScene(whole, "good");
    ModelWriter noCamera = beginModel(10);
    addMaterial(noCamera, BOX_MATERIAL, {1, 0, 0}, {1, 1, 1}, 0.5f);
    addBox(noCamera, "Box", nullptr, BOX_MATERIAL);
    ModelWriter strayPoint = boxScene(10);
    strayPoint.file->meshes->faceL[3].points[1] = 999;
    const std::string text = ::testing::TempDir() + "/models_not_3ds.txt";
    std::ofstream(text) << "not a scene\n";

    // Each path fails in its own way: missing, a folder, plain text, no camera, a kept real file,
    // cut in half, one byte short, and a face whose second point is 999.
    const std::string files[] = {
        ::testing::TempDir() + "/models_no_such_file.3ds",
        ::testing::TempDir(),  // a folder
        text,
        saveScene(noCamera, "no_camera"),
        keptModelPath("RotatingCube.3DS"),
        cutCopy(good, bytesOf(good).size() / 2, "half.3ds"),
        cutCopy(good, bytesOf(good).size() - 1, "one_short.3ds"),
        saveScene(strayPoint, "stray_point"),
    };
    for (const std::string& path : files) {
        // Each load runs in a death-test child and must end that process with status 1; the empty
        // pattern accepts any stderr.
        EXPECT_EXIT(
            {
                Model model;
                model.load(path.c_str());
            },
            ::testing::ExitedWithCode(1), "")
            << path;
    }
}

// lib3ds takes a cut file for a whole one, and on some cuts loops until the
// stack runs out: no cut may reach it.
TEST_F(ModelLoad, NoCutOfAFileFitsItsChunkTree)
{
    ModelWriter scene = boxScene(10);
    for (const std::string& path : {saveScene(scene, "cuts"), keptModelPath("CameraRollAnimWithChildObject.3ds")}) {
        const std::vector<unsigned char> bytes = bytesOf(path);
        ASSERT_TRUE(chunkTreeFits(bytes.data(), bytes.size())) << path;
        // Every shorter prefix, down to zero bytes, must fail the check, not just a few sample
        // cuts.
        for (size_t size = 0; size < bytes.size(); ++size)
            ASSERT_FALSE(chunkTreeFits(bytes.data(), size)) << path << " cut at " << size;
        // Two cuts also go through readModelFile: a third of the file, and the file less six
        // bytes, one chunk header's size.
        for (size_t size : {bytes.size() / 3, bytes.size() - 6})
            EXPECT_EQ(readModelFile(cutCopy(path, size, "cut.3ds").c_str()), nullptr) << size;
    }
}

uint16_t wordAt(const std::vector<unsigned char>& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
void setWord(std::vector<unsigned char>& bytes, size_t at, int value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// Where the data of the first chunk with this id starts, searching the box
// scene's sections, its one object and its one mesh.
size_t dataOf(const std::vector<unsigned char>& bytes, uint16_t id, size_t begin = 0, size_t end = 0)
{
    // An end of 0 means the whole buffer. The result 0 works as "not found", because a chunk's
    // data never starts before byte 6.
    if (end == 0) end = bytes.size();
    for (size_t at = begin; at + 6 <= end;) {
        const uint16_t found = wordAt(bytes, at);
        // The length is a little-endian dword put together from its two words.
        const size_t length = wordAt(bytes, at + 2) | size_t(wordAt(bytes, at + 4)) << 16;
        if (found == id) return at + 6;
        size_t children = at + 6;
        // An object chunk starts with its null-ended name, and its children begin after the null.
        if (found == 0x4000) children = size_t(std::find(&bytes[children], &bytes[at + length], 0) - &bytes[0]) + 1;
        // A face list holds a count word and 8 bytes per face (three point indices and a flags
        // word), and its children follow them.
        if (found == 0x4120) children += 2 + 8 * wordAt(bytes, at + 6);
        // Descends only into the main, editor, object, mesh and face-list chunks; any other chunk
        // is skipped by its length.
        if (found == 0x4D4D || found == 0x3D3D || found == 0x4000 || found == 0x4100 || found == 0x4120) {
            const size_t inside = dataOf(bytes, id, children, at + length);
            if (inside) return inside;
        }
        at += length;
    }
    return 0;
}

// lib3ds computes face normals and files face materials from whatever
// indices the mesh chunks hold; the chunk check stops each of these first.
TEST_F(ModelLoad, AChunkOrListRunningPastItsParentIsRefused)
{
    ModelWriter scene = boxScene(10);
    const std::vector<unsigned char> whole = bytesOf(saveScene(scene, "lists"));
    ASSERT_TRUE(chunkTreeFits(whole.data(), whole.size()));
    // Offsets of the data of the point list, face list and material group chunks, each just past
    // its 6-byte header.
    const size_t points = dataOf(whole, 0x4110), faces = dataOf(whole, 0x4120), group = dataOf(whole, 0x4130);
    ASSERT_TRUE(points && faces && group);
    // The group's data starts with the material's null-ended name; groupList is just past the
    // null, where its face count word sits.
    const size_t groupList = size_t(std::find(&whole[group], &whole[group] + 64, 0) - &whole[0]) + 1;
    const int pointCount = wordAt(whole, points), faceCount = wordAt(whole, faces);

    struct Case {
        const char* what;
        size_t at;
        int value;
    };
    const size_t editor = dataOf(whole, 0x3D3D);
    // editor + 4 is the high word of the first child's length, so 0x10 there adds 0x100000 bytes.
    // faces + 2 + 8 * 3 + 2 is the second point of face 3. groupList + 2 is the group's first face
    // index. Each value is one past the last valid index or count.
    const Case cases[] = {
        {"a section's first child longer than the section", editor + 4, 0x10},
        {"more points than the list holds", points, pointCount + 1},
        {"more faces than the list holds", faces, faceCount + 1},
        {"a face naming a point the mesh lacks", faces + 2 + 8 * 3 + 2, pointCount},
        {"a material group naming a face the mesh lacks", groupList + 2, faceCount},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = whole;
        setWord(bytes, c.at, c.value);
        EXPECT_FALSE(chunkTreeFits(bytes.data(), bytes.size())) << c.what;
    }
}

// Files made by other tools: every one is read in full; those with a camera
// load, the others end the process.
TEST_F(ModelLoad, RealFilesLoadOrEndForWantOfACamera)
{
    const std::filesystem::path folder = sharedModelPath("");
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no shared fixtures at " << folder;
    int withCamera = 0, without = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension != ".3ds") continue;
        const std::string path = entry.path().string();
        Lib3dsFile* file = readModelFile(path.c_str());
        ASSERT_NE(file, nullptr) << path;
        // Only whether the file has a camera picks the branch: with one it must load, without one
        // it must end with status 1.
        const bool hasCamera = file->cameras != nullptr;
        lib3ds_file_free(file);
        if (hasCamera) {
            ++withCamera;
            Model model;
            model.load(path.c_str());
            ModelFreer freer{model};
            EXPECT_STREQ(model.cameraName, model.file->cameras->name);
        } else {
            ++without;
            EXPECT_EXIT(
                {
                    Model model;
                    model.load(path.c_str());
                },
                ::testing::ExitedWithCode(1), "")
                << path;
        }
    }
    // The counts pin down the set of shared files, so a file added to or removed from the folder
    // shows up here.
    EXPECT_EQ(withCamera, 6);
    EXPECT_EQ(without, 12);
}

TEST_F(ModelLoad, AFileWhoseKeysAllSitAtFrameOneStepsBetweenItsTwoFrames)
{
    const std::string path = sharedModelPath("p47d.3ds");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared fixtures";
    Model model;
    // Reads the file straight into the model without load, so advance steps a file whose frames
    // count is 1.
    model.file = readModelFile(path.c_str());
    ASSERT_NE(model.file, nullptr);
    ModelFreer freer{model};
    ASSERT_EQ(model.file->frames, 1);
    // With one frame the steps go 1, 0, 1, 0, which is the same wrap as the 1-frame case in the
    // advance test.
    const float expected[] = {1, 0, 1, 0};
    for (float frame : expected) {
        model.advance();
        EXPECT_EQ(model.currentFrame, frame);
    }
}

}  // namespace
