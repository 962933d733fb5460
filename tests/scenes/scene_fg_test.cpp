/*
 * Checks scenes F and G against fixed pixels and shared state. The suite setup writes a box model
 * under both data/ names in a fresh temporary folder, runs both inits there with the random
 * sequence reset, then deletes the folder, so every test draws with both models already loaded.
 * Per-test setup fixes the clock, gives the flake, shaking and moon picture slots a black image
 * with a white mask, colours the title and moon backdrop, and points light 0 along the view. The
 * tests then read flake and shake state, or sample pixels through shownAt, which maps view
 * coordinates to pixels.
 */
#include "box_scene.h"
#include "scene_test.h"
#include "test_pictures.h"

#include "kit/globals.h"
#include "kit/random.h"
#include "kit/texture_slots.h"
#include "scenes/scene_fg.h"

#include <lib3ds/file.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

constexpr Rgb WHITE = {255, 255, 255};
constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb TITLE = {20, 20, 200};
constexpr Rgb MOON_BACKGROUND = {0, 0, 200};

// Maps a view x to a pixel column: x from -4/3 to 4/3 spans columns 0 to 800, so x = 0 is column
// 400 and x = -1.2 is column 40.
int columnOf(float x) { return int(std::lround((x * 0.75f + 1) * 400)); }
// Maps a view y to a row: y = 0.5 gives row 450, y = -0.9 gives row 30.
int rowOf(float y) { return int(std::lround((y + 1) * 300)); }
Rgba shownAt(float x, float y) { return GlTest::readPixel(columnOf(x), rowOf(y)); }

// Both scenes load their models from data/ under the working folder: a red
// box in the middle of the picture stands in for each.
class SceneFGTest : public SceneTest {
protected:
    // Each flake's y right after init, copied before any test runs update and moves the flakes.
    static inline float initialY[FLAKE_COUNT];

    static void SetUpTestSuite()
    {
        GlTest::SetUpTestSuite();
        // The process id keeps runs in separate processes from sharing one folder.
        const std::filesystem::path folder =
            std::filesystem::path(::testing::TempDir()) / ("scene_fg_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "data");
        saveBoxScene((folder / "data/rirazaz2.3ds").string());
        saveBoxScene((folder / "data/mond.3ds").string());
        const std::filesystem::path before = std::filesystem::current_path();
        // Both inits read data/ relative to the working folder, so it is entered before them and
        // left again before the folder is removed.
        std::filesystem::current_path(folder);
        // Resetting first makes sceneF.init draw the first numbers of the sequence, which the
        // flake test later replays.
        demoRandReset();
        sceneF.init();
        for (int i = 0; i < FLAKE_COUNT; ++i) initialY[i] = *sceneF.flakeY[i];
        sceneG.init();
        std::filesystem::current_path(before);
        std::filesystem::remove_all(folder);
    }

    static void TearDownTestSuite()
    {
        sceneF.release();
        // Frees the lib3ds files that the two inits loaded.
        lib3ds_file_free(sceneF.model.file);
        lib3ds_file_free(sceneG.model.file);
        GlTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        SceneTest::SetUp();
        elapsedMs = 73929;
        // Flakes and the shaking picture change nothing: white masks keep, black images add nothing.
        for (int slot : {SLOT_FLAKE, SLOT_SHAKING, SLOT_MOON_PICTURE}) {
            textureSlots[slot] = makeSolidTexture(BLACK);
            textureSlots[slot + 1] = makeSolidTexture(WHITE);
        }
        textureSlots[SLOT_GREETINGS_TITLE] = makeSolidTexture(TITLE);
        textureSlots[SLOT_GREETINGS_LIST] = makeSolidTexture(BLACK);
        textureSlots[SLOT_MOON_BACKGROUND] = makeSolidTexture(MOON_BACKGROUND);
        glEnable(GL_COLOR_MATERIAL);
        // With colour material on, the current colour sets the front ambient and diffuse, so the
        // box's colours decide how it is lit.
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        // Light 0 as GL starts it: white, shining along the view.
        const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1}, ahead[4] = {0, 0, 1, 0};
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        // GL transforms a light position by the modelview matrix in force at the call, so identity
        // is loaded first; w = 0 makes light 0 directional.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glLightfv(GL_LIGHT0, GL_POSITION, ahead);
    }
};

TEST_F(SceneFGTest, FlakesTakeTheFirstFortyNumbersInTurnsOfXThenY)
{
    // Replays the sequence from its start: flake i takes numbers 2i and 2i + 1.
    demoRandReset();
    for (int i = 0; i < FLAKE_COUNT; ++i) {
        const int x = demoRand(), y = demoRand();
        ASSERT_NE(sceneF.flakeX[i], nullptr);
        // x = 2 - (n % 6000) * 0.0005 runs from 2.0 at remainder 0 down to -0.9995 at remainder
        // 5999.
        EXPECT_GE(*sceneF.flakeX[i], -0.9995f);
        EXPECT_LE(*sceneF.flakeX[i], 2.0f);
        EXPECT_FLOAT_EQ(*sceneF.flakeX[i], 2.0f - float(x % 6000) * 0.0005f) << i;
        EXPECT_FLOAT_EQ(initialY[i], 0.8f - float(y % 1600) * 0.00125f) << i;
        // y = 0.8 - (n % 1600) * 0.00125 bottoms out at 0.8 - 1.99875 = -1.19875.
        EXPECT_GE(initialY[i], -1.19875f);
        EXPECT_NE(sceneF.flakeX[i], sceneF.flakeY[i]);
    }
}

TEST_F(SceneFGTest, UpdateRaisesTheFlakesWrapsThemAtTheTopAndAdvancesBothModels)
{
    *sceneF.flakeY[0] = 0.798f;
    *sceneF.flakeY[1] = 0.0f;
    // One update raises each flake by 0.005: 0.798 becomes 0.803, past the top, so it wraps to
    // -0.8, while 0.0 becomes 0.005; x stays put and each model moves one frame on.
    const float frameF = sceneF.model.currentFrame, frameG = sceneG.model.currentFrame;
    const float x0 = *sceneF.flakeX[0];
    sceneF.update();
    sceneG.update();
    EXPECT_FLOAT_EQ(*sceneF.flakeY[0], -0.8f) << "0.803 is above the top";
    EXPECT_FLOAT_EQ(*sceneF.flakeY[1], 0.005f);
    EXPECT_EQ(*sceneF.flakeX[0], x0);
    EXPECT_EQ(sceneF.model.currentFrame, frameF + 1);
    EXPECT_EQ(sceneG.model.currentFrame, frameG + 1);
}

TEST_F(SceneFGTest, TheShakingPictureRunsAnElevenFrameCycle)
{
    // Starting from 0, each of ten draws adds 0.01 and the eleventh returns the offset to 0.
    sceneFPersistent.shakeOffset = 0;
    for (int i = 0; i < 10; ++i) {
        sceneF.draw();
        EXPECT_NEAR(sceneFPersistent.shakeOffset, 0.01f * float(i + 1), 1e-5f) << i;
    }
    EXPECT_LT(sceneFPersistent.shakeOffset, 0.1f) << "the float sum stays just below 0.1";
    sceneF.draw();
    EXPECT_EQ(sceneFPersistent.shakeOffset, 0.0f);
}

// The greetings strip (black here) scrolls left from centre 6.7 at 1/1200
// units per ms; the band multiplies the sky beside it by a green that darkens
// to the left.
TEST_F(SceneFGTest, TheGreetingsScrollUnderTheTintBand)
{
    struct Case {
        float elapsed, skyX, stripX;  // either side of one edge of the strip
    };
    // First frame: left edge at -0.02. Last: right edge near -5.53 + 6.72.
    const Case cases[] = {{73929, -0.05f, 0.01f}, {73929 + 14674, 1.22f, 1.16f}};
    // Each case puts the sky and strip samples on either side of one strip edge at that time: the
    // strip stays black, the sky shows the band's green.
    for (const Case& c : cases) {
        elapsedMs = c.elapsed;
        sceneF.draw();
        const Rgba sky = shownAt(c.skyX, -0.865f);
        const Rgba strip = shownAt(c.stripX, -0.865f);
        EXPECT_TRUE(sameColour(strip, BLACK, 3)) << strip << " at " << c.elapsed;
        EXPECT_GT(sky.g, 60) << sky << " at " << c.elapsed;
    }
    elapsedMs = 73929;
    sceneF.draw();
    // Both samples lie in the band's row; the left one must show at least 20 less green than the
    // right.
    const Rgba darker = shownAt(-1.2f, -0.865f), lighter = shownAt(-0.2f, -0.865f);
    EXPECT_LT(darker.g + 20, lighter.g) << darker << " vs " << lighter;
    EXPECT_TRUE(sameColour(shownAt(-1.2f, -0.5f), {178, 217, 217}, 2)) << "the sky above the band is untinted";
    EXPECT_TRUE(sameColour(shownAt(-0.9f, 0.85f), TITLE, 2)) << shownAt(-0.9f, 0.85f);
    savePng(picturePath("scene_f_first_frame.png"));
}

TEST_F(SceneFGTest, BothScenesDrawTheirModelOverTheLayers)
{
    // Light 0 shines straight at the box's front face: a white highlight.
    sceneF.draw();
    Rgba centre = readPixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_TRUE(sameColour(centre, WHITE, 3)) << centre;
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    sceneG.draw();
    centre = readPixel(WIDTH / 2, HEIGHT / 2);
    EXPECT_TRUE(sameColour(centre, WHITE, 3)) << centre;
    // Column 40, row 30 lies outside the box, so the moon backdrop colour shows there.
    EXPECT_TRUE(sameColour(shownAt(-1.2f, -0.9f), MOON_BACKGROUND, 2)) << shownAt(-1.2f, -0.9f);
    savePng(picturePath("scene_g.png"));
}

}  // namespace
