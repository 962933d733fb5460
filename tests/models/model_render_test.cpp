// Drawing a loaded Model: its camera, lights, materials and display lists.
#include "gl_test.h"
#include "model_fixtures.h"

#include "kit/globals.h"
#include "models/model.h"
#include "models/model_file.h"

#include <lib3ds/file.h>
#include <lib3ds/light.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

namespace {

const Rgba CLEAR = {0, 0, 64, 0};

class ModelRender : public GlTest {
protected:
    Model model;

    void SetUp() override
    {
        screenWidth = WIDTH;
        screenHeight = HEIGHT;
        // What the tunnel scene leaves for every later model: colour drives
        // ambient and diffuse reflectance, and light 0 has its parameters.
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        const GLfloat diffuse[4] = {0.3f, 0.6f, 0.9f, 1};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glViewport(0, 0, WIDTH, HEIGHT);
    }

    void TearDown() override
    {
        if (model.file) lib3ds_file_free(model.file);
        for (GLenum light = GL_LIGHT1; light <= GL_LIGHT7; ++light) glDisable(light);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    void frame()
    {
        glClearColor(CLEAR.r / 255.0f, CLEAR.g / 255.0f, CLEAR.b / 255.0f, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 1);
        model.render();
        glFinish();
    }

    // Share of sampled pixels that are not the clear colour.
    static double covered()
    {
        const std::vector<uint8_t> pixels = offscreenReadPixels();
        int hits = 0, samples = 0;
        for (int y = 0; y < HEIGHT; y += 5)
            for (int x = 0; x < WIDTH; x += 5, ++samples) hits += !near(pixel(pixels, x, y), CLEAR, 3);
        return double(hits) / samples;
    }
};

// 3DS scenes stand on z; the renderer turns them by -90 degrees about x
// before placing the lights, and GL keeps light positions in eye space.
std::array<float, 3> turned(Vec3 v) { return {v.x, v.z, -v.y}; }

void expectLight(GLenum light, Vec3 position)
{
    GLfloat value[4];
    glGetLightfv(light, GL_POSITION, value);
    const std::array<float, 3> expected = turned(position);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(value[k], expected[k], 1e-3f) << "light " << light - GL_LIGHT0;
    EXPECT_EQ(value[3], 1.0f);
    glGetLightfv(light, GL_DIFFUSE, value);
    EXPECT_EQ(value[0], 1.0f);
    glGetLightfv(light, GL_AMBIENT, value);
    EXPECT_EQ(value[0], 0.0f);
}

TEST_F(ModelRender, OmniLightsShareAGlLightUntilASpotlightMovesOn)
{
    ModelWriter scene = boxScene(10);
    const Vec3 a{-900, -900, 100}, b{900, -900, 200}, c{0, -800, 900}, target{0, 0, 0}, d{500, -500, -500};
    addOmniLight(scene, "LightA", a, {1, 0, 0});
    addOmniLight(scene, "LightB", b, {0, 1, 0});
    addSpotLight(scene, "LightC", c, target, {0, 0, 1});
    addOmniLight(scene, "LightD", d, {1, 1, 0});
    model.load(saveScene(scene, "lights").c_str());
    frame();

    expectLight(GL_LIGHT0, c);
    GLfloat direction[3];
    glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
    const std::array<float, 3> expected = turned(target - c);
    const float scale =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]) /
        length(target - c);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(direction[k], expected[k] * scale, 1e-2f);
    GLfloat cutoff;
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_EQ(cutoff, 180.0f) << "a spotlight shines all round";

    expectLight(GL_LIGHT1, d);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
}

TEST_F(ModelRender, WithoutLightsLightZeroKeepsWhatEarlierDrawingLeft)
{
    ModelWriter scene = boxScene(10);
    model.load(saveScene(scene, "unlit").c_str());
    glEnable(GL_LIGHT1);
    frame();
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[1], 0.6f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Each list leaves the last face's material set, so the state after a frame
// shows what the faces asked for.
TEST_F(ModelRender, ShininessIsTwoToTenTimesTheMaterialsCappedAt128)
{
    const float cases[][2] = {{0, 1}, {0.5f, 32}, {0.7f, 128}, {1.0f, 128}};
    for (const auto& [shininess, expected] : cases) {
        ModelWriter scene = beginModel(10);
        addMaterial(scene, BOX_MATERIAL, {0.2f, 0.4f, 0.6f}, {0.5f, 0.5f, 0.5f}, shininess);
        addCamera(scene, "Camera01", {0, -1000, 0}, {0, 0, 0}, 45);
        addBox(scene, "Box", nullptr, BOX_MATERIAL);
        Model shiny;
        shiny.load(saveScene(scene, "shiny").c_str());
        shiny.render();
        GLfloat value[4];
        glGetMaterialfv(GL_FRONT, GL_SHININESS, value);
        EXPECT_FLOAT_EQ(value[0], expected) << "shininess " << shininess;
        // lib3ds keeps colours in 8 bits.
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, value);
        EXPECT_NEAR(value[0], 0.5f, 0.01f);
        glGetFloatv(GL_CURRENT_COLOR, value);
        EXPECT_NEAR(value[2], 0.6f, 0.01f) << "the colour is the diffuse";
        lib3ds_file_free(shiny.file);
    }
}

TEST_F(ModelRender, AFaceWithoutAKnownMaterialIsDefaultGrey)
{
    for (const char* material : {"", "Missing"}) {
        ModelWriter scene = beginModel(10);
        addCamera(scene, "Camera01", {0, -1000, 0}, {0, 0, 0}, 45);
        addBox(scene, "Box", nullptr, material);
        Model plain;
        plain.load(saveScene(scene, "plain").c_str());
        plain.render();
        GLfloat value[4];
        glGetFloatv(GL_CURRENT_COLOR, value);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(value[k], 0.8f) << "'" << material << "'";
        glGetMaterialfv(GL_FRONT, GL_SPECULAR, value);
        EXPECT_FLOAT_EQ(value[0], 0.0f);
        lib3ds_file_free(plain.file);
    }
}

// A dummy is a pivot for its children; a node without a mesh of its name is
// looked up again on every frame; the second frame only replays lists.
TEST_F(ModelRender, ListsAreBuiltOnceForTheNodesThatHaveMeshes)
{
    ModelWriter scene = boxScene(10);
    Lib3dsNode* dummy = addObjectNode(scene, "$$$DUMMY", nullptr, {0, 0, 0});
    addBox(scene, "Inner", dummy, BOX_MATERIAL);
    addObjectNode(scene, "Ghost", nullptr, {0, 0, 0});
    model.load(saveScene(scene, "lists").c_str());

    const int before = modelListsBuilt;
    frame();
    EXPECT_EQ(modelListsBuilt - before, 2);
    EXPECT_GT(covered(), 0.05);
    frame();
    EXPECT_EQ(modelListsBuilt - before, 2) << "a second frame compiled a list";
    auto node = [&](const char* name) { return lib3ds_file_node_by_name(model.file, name, LIB3DS_OBJECT_NODE); };
    EXPECT_NE(node("Box")->user.d, 0u);
    EXPECT_NE(node("Inner")->user.d, 0u);
    EXPECT_EQ(node("$$$DUMMY")->user.d, 0u);
    EXPECT_EQ(node("Ghost")->user.d, 0u);

    lib3ds_file_insert_mesh(model.file, lib3ds_mesh_new("Ghost"));
    frame();
    EXPECT_EQ(modelListsBuilt - before, 3) << "the ghost's mesh turned up";
    EXPECT_NE(node("Ghost")->user.d, 0u);
}

// The pose drawn is the one evaluated by the frame before.
TEST_F(ModelRender, DrawsThePoseOfTheLastEvaluationThenEvaluatesTheCurrentFrame)
{
    ModelWriter scene = boxScene(10);
    Lib3dsNode* box = lib3ds_file_node_by_name(scene.file, "Box", LIB3DS_OBJECT_NODE);
    addKey(box->data.object.pos_track, 10, {800, 0, 0});
    model.load(saveScene(scene, "moving").c_str());
    model.currentFrame = 10;
    frame();
    EXPECT_FALSE(near(readPixel(WIDTH / 2, HEIGHT / 2), CLEAR, 3)) << "frame 0 at the centre";
    EXPECT_FLOAT_EQ(lib3ds_file_node_by_name(model.file, "Box", LIB3DS_OBJECT_NODE)->matrix[3][0], 800);
    frame();
    EXPECT_TRUE(near(readPixel(WIDTH / 2, HEIGHT / 2), CLEAR, 3)) << "frame 10 out to the side";
}

// teapot.3DS names its camera's target "Camera01.T".
TEST_F(ModelRender, ACameraWithoutItsTargetNodeDrawsNothingAndKeepsThePose)
{
    model.load(keptModelPath("teapot.3DS").c_str());
    Lib3dsNode* teapot = lib3ds_file_node_by_name(model.file, "Teapot01", LIB3DS_OBJECT_NODE);
    ASSERT_NE(teapot, nullptr);
    const Lib3dsMatrix& pose = teapot->matrix;
    const float before = pose[0][0];
    for (int i = 0; i < 20; ++i) model.advance();
    EXPECT_EQ(model.currentFrame, 20);
    frame();
    EXPECT_EQ(covered(), 0.0);
    EXPECT_EQ(pose[0][0], before);
    EXPECT_EQ(teapot->user.d, 0u);
}

// The lights' colours and multipliers are not used: skull.3ds has two omni
// lights of multiplier 0, and a box lit by such lights shows bright.
TEST_F(ModelRender, LightsWithMultiplierZeroStillLight)
{
    model.load(keptModelPath("skull.3ds").c_str());
    frame();
    GLfloat diffuse[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_EQ(diffuse[0], 1.0f);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1)) << "two omni lights share light 0";
    lib3ds_file_free(model.file);

    ModelWriter scene = boxScene(10);
    addOmniLight(scene, "Light01", {-300, -900, 300}, {0.2f, 0.2f, 0.2f});
    scene.file->lights->multiplier = 0;
    model = Model{};
    model.load(saveScene(scene, "dark_light").c_str());
    frame();
    const Rgba centre = readPixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_GT(centre.r, 150) << centre << ": the ambient term alone gives 51";
}

TEST_F(ModelRender, AnObjectUnderTheCameraNodeIsDrawn)
{
    model.load(keptModelPath("CameraRollAnimWithChildObject.3ds").c_str());
    frame();
    Lib3dsNode* child = lib3ds_file_node_by_name(model.file, "Box02", LIB3DS_OBJECT_NODE);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent->type, LIB3DS_CAMERA_NODE);
    EXPECT_NE(child->user.d, 0u);
}

// Saves frames of an animated file made by another tool, for a person to look at.
TEST_F(ModelRender, ARealAnimatedFilePlays)
{
    model.load(keptModelPath("TargetCameraAnim.3ds").c_str());
    std::filesystem::create_directories(std::string(DEMO_BINARY_DIR) + "/model-looks");
    // The box sits within the near plane (100 units) until the camera backs off.
    std::set<double> shares;
    for (int frameNumber = 0; frameNumber <= 300; ++frameNumber) {
        frame();
        model.advance();
        if (frameNumber % 30 != 1) continue;
        shares.insert(covered());
        savePng(std::string(DEMO_BINARY_DIR) + "/model-looks/target_camera_" + std::to_string(frameNumber) + ".png");
    }
    EXPECT_GT(*shares.rbegin(), 0.05);
    EXPECT_GE(shares.size(), 4u) << "the view should move";
}

// Every file made by other tools that has a camera draws without a GL error;
// files without a camera or without nodes draw their nodes all the same.
TEST_F(ModelRender, RealFilesDraw)
{
    const std::filesystem::path folder = sharedModelPath("");
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no shared fixtures at " << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        if (extension != ".3ds" && extension != ".3DS") continue;
        Lib3dsFile* file = readModelFile(entry.path().c_str());
        ASSERT_NE(file, nullptr) << entry.path();
        if (file->cameras) {
            Model real;
            real.load(entry.path().c_str());
            real.render();
            real.advance();
            const int built = modelListsBuilt;
            real.render();
            EXPECT_EQ(modelListsBuilt, built) << entry.path();
            lib3ds_file_free(real.file);
        } else {
            for (Lib3dsNode* node = file->nodes; node; node = node->next) renderNode(node, file);
        }
        lib3ds_file_free(file);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << entry.path();
    }
}

// boat.3ds repeats node names: each node gets its own list of the first mesh of its name.
TEST_F(ModelRender, RepeatedNodeNamesEachGetAList)
{
    const std::string path = sharedModelPath("boat.3ds");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no shared fixtures";
    Lib3dsFile* file = readModelFile(path.c_str());
    ASSERT_NE(file, nullptr);
    const int before = modelListsBuilt;
    for (Lib3dsNode* node = file->nodes; node; node = node->next) renderNode(node, file);
    EXPECT_EQ(modelListsBuilt - before, 161);
    lib3ds_file_free(file);
}

}  // namespace
