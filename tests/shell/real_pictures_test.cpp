// The loader, the loading screen and scenes A and B with the demo's own data:
// the run folder's "data.dat" through the real extractor. Leaves pictures of
// chosen frames beside the build for a person to look at.
#include "gl_test.h"
#include "test_pictures.h"

#include "extractor/extractor.h"
#include "kit/globals.h"
#include "kit/random.h"
#include "scenes/scene_a.h"
#include "scenes/scene_b.h"
#include "shell/scene_set.h"
#include "shell/texture_loader.h"
#include "shell/timeline.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

namespace {

// The frame gate lets a frame through a little over every 15 ms.
constexpr float FRAME_MS = 16;

class RealPicturesTest : public GlTest {
protected:
    static void SetUpTestSuite()
    {
        GlTest::SetUpTestSuite();
        if (!std::filesystem::exists(std::filesystem::path(DEMO_RUN_DIR) / "data.dat")) return;
        screenWidth = WIDTH;
        screenHeight = HEIGHT;
        clearTextureSlots();
        // The archive is named relative to the program's folder.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(DEMO_RUN_DIR);
        textureLoader.extract = extractMember;
        textureLoader.start();
        const std::set<int> shown = {1, 2, 50, 100};
        while (textureLoader.done != 1) {
            textureLoader.step();
            textureLoader.drawLoadingScreen();
            if (shown.count(textureLoader.stepCount))
                savePng(picturePath("real_loading_" + std::to_string(textureLoader.stepCount) + ".png"));
        }
        std::filesystem::current_path(previous);
        loaded = true;
    }

    static void TearDownTestSuite()
    {
        for (PictureBuffer& picture : textureLoader.pictures) {
            std::free(picture.data);
            picture = {nullptr, 0};
        }
    }

    void SetUp() override
    {
        if (!loaded) GTEST_SKIP() << "no " << DEMO_RUN_DIR << "/data.dat: build the demo_data target";
    }

    static bool loaded;
};

bool RealPicturesTest::loaded = false;

TEST_F(RealPicturesTest, EveryPictureOfTheArchiveBecomesATexture)
{
    for (int k = 0; k < PICTURE_COUNT; ++k) {
        EXPECT_NE(textureLoader.pictures[k].data, nullptr) << PICTURE_MEMBERS[k];
        EXPECT_NE(textureSlots[k], 0u) << PICTURE_MEMBERS[k];
    }
}

// Music and wall clock run together here, one frame every FRAME_MS. Draws that
// change nothing carried over are skipped to keep the run short.
TEST_F(RealPicturesTest, SceneAAlongItsWindow)
{
    const std::vector<float> marks = {6000, 13500, 14700, 16000, 18060, 18600, 22000, 28000};
    size_t nextMark = 0;
    sceneAPersistent = {};
    demoRandReset();
    sceneA.init();
    int phaseFrames[6] = {};
    for (float t = FRAME_MS; timeline::inside(timeline::SCENE_WINDOWS[SCENE_A], t); t += FRAME_MS) {
        elapsedMs = t;
        sceneA.update();
        writeCues(t);
        const int phase = int(sceneA.phase);
        ++phaseFrames[phase];
        const bool save = nextMark < marks.size() && t >= marks[nextMark];
        nextMark += save;
        const bool carriesOver = phase == 1 || phase == 3 || (phase >= 4 && phaseFrames[4] <= 30);
        if (save || carriesOver) sceneA.draw();
        if (save)
            savePng(picturePath("real_scene_a_" + std::to_string(int(t)) + "_phase" + std::to_string(phase) + ".png"));
    }
    EXPECT_EQ(sceneA.phase, 5.0f);
    EXPECT_LE(sceneAPersistent.veilAlpha, 0.0f);
    sceneA.free();
}

TEST_F(RealPicturesTest, SceneBAlongItsWindow)
{
    const std::vector<float> marks = {30000, 30780, 30830, 33000, 36000};
    size_t nextMark = 0;
    sceneBPersistent = {};
    sceneB.init();
    for (float t = timeline::SCENE_WINDOWS[SCENE_B].from + FRAME_MS;
         timeline::inside(timeline::SCENE_WINDOWS[SCENE_B], t); t += FRAME_MS) {
        // A few frames before each saved one are enough for the flash's fade.
        if (nextMark == marks.size() || t < marks[nextMark] - 200) continue;
        elapsedMs = t;
        sceneB.frameStarted = 1;
        writeCues(t);
        sceneB.draw();
        sceneB.frameStarted = 0;
        if (nextMark < marks.size() && t >= marks[nextMark]) {
            ++nextMark;
            savePng(picturePath("real_scene_b_" + std::to_string(int(t)) + ".png"));
        }
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

}  // namespace
