/*
 * Tests scene B's tunnel of rings: how ring depths advance and wrap, how the flash restarts and
 * fades, which GL lighting state the draw leaves behind, and what the picture shows. SetUp zeroes
 * the persistent state, re-inits the scene with a fixed clock of 2000 ms and loads neutral overlay
 * textures. Each test then calls frame(), which raises frameStarted only around one draw. Results
 * are read back from sceneBPersistent, GL queries and readPixel.
 */
#include "scene_test.h"
#include "test_pictures.h"

#include "kit/globals.h"
#include "kit/texture_slots.h"
#include "scenes/scene_b.h"

#include <cmath>

namespace {

// The colour a pixel shows when no ring or flash covers it.
constexpr Rgb CLEAR = {141, 198, 63};  // (0.553, 0.776, 0.247)

class SceneBTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        elapsedMs = 2000;
        // An overlay that changes nothing: a white mask keeps the picture, a black image adds nothing.
        textureSlots[8] = makeSolidTexture({0, 0, 0});
        textureSlots[9] = makeSolidTexture({255, 255, 255});
        // Zeroing the persistent state leaves ringsReady at 0, so the next draw fills the rings
        // afresh, as the first test checks.
        sceneBPersistent = {};
        sceneB.init();
        // No cue is pending before a test's first frame, so nothing flashes unless the test asks
        // for it.
        sceneB.flash = 0;
    }

    // Rings move only on draws made while frameStarted is 1; clearing it afterwards keeps stray
    // draws from advancing anything.
    static void frame(int flash)
    {
        sceneB.frameStarted = 1;
        sceneB.flash = flash;
        sceneB.draw();
        sceneB.frameStarted = 0;
    }

    // The tunnel's axis sways by 1.6 while the rings' holes are 3.2 wide: the centre always shows the clear colour.
    static Rgba centre() { return readPixel(400, 300); }
};

TEST_F(SceneBTest, FirstDrawFillsTheRingsAndWrapsRingZeroToTheBack)
{
    frame(0);
    EXPECT_EQ(sceneBPersistent.ringsReady, 1);
    // Ring j lands at -j + 0.12, one 0.12 step nearer; ring 0 ends at -40 + 0.12 = -39.88.
    EXPECT_FLOAT_EQ(sceneBPersistent.ringDepth[0], -39.88f);
    for (int j = 1; j < RING_COUNT; ++j) EXPECT_FLOAT_EQ(sceneBPersistent.ringDepth[j], -float(j) + 0.12f) << j;
}

TEST_F(SceneBTest, RingsStandStillWithoutAFrameStartAndWrapOneDrawAfterReachingZero)
{
    frame(0);
    float before[RING_COUNT];
    std::copy(std::begin(sceneBPersistent.ringDepth), std::end(sceneBPersistent.ringDepth), before);
    sceneB.frameStarted = 0;
    sceneB.draw();
    sceneB.draw();
    for (int j = 0; j < RING_COUNT; ++j) EXPECT_EQ(sceneBPersistent.ringDepth[j], before[j]) << j;

    // Traced: -0.04 + 0.12 = 0.08, which is still drawn; the following frame puts the ring at -40
    // + 0.12 = -39.88.
    sceneBPersistent.ringDepth[5] = -0.04f;
    frame(0);
    EXPECT_FLOAT_EQ(sceneBPersistent.ringDepth[5], 0.08f) << "drawn once behind the near plane";
    frame(0);
    EXPECT_FLOAT_EQ(sceneBPersistent.ringDepth[5], -39.88f);
}

TEST_F(SceneBTest, FlashRestartsAtTheCueAndFadesByAStepPerFrame)
{
    frame(0);
    EXPECT_TRUE(sameColour(centre(), CLEAR)) << centre();
    frame(1);
    frame(1);  // a cue seen by two frames restarts the flash twice
    EXPECT_FLOAT_EQ(sceneBPersistent.flashAlpha, 0.82f);
    EXPECT_TRUE(sameColour(centre(), {234, 245, 220}, 3)) << centre();
    savePng(picturePath("scene_b_flash.png"));
    // Each plain frame lowers the alpha by 0.08: 0.82 - 10 × 0.08 = 0.02, one more step gives
    // -0.06, and it then stays there.
    float expected = 0.82f;
    for (int i = 0; i < 10; ++i) {
        frame(0);
        expected -= 0.08f;
        EXPECT_NEAR(sceneBPersistent.flashAlpha, expected, 1e-5f);
    }
    EXPECT_NEAR(sceneBPersistent.flashAlpha, 0.02f, 1e-5f);
    frame(0);
    EXPECT_NEAR(sceneBPersistent.flashAlpha, -0.06f, 1e-5f) << "one last, invisible quad";
    EXPECT_TRUE(sameColour(centre(), CLEAR)) << centre();
    frame(0);
    EXPECT_NEAR(sceneBPersistent.flashAlpha, -0.06f, 1e-5f) << "no quad until the next cue";
}

// The 3D scenes light their models with what scene B leaves on.
TEST_F(SceneBTest, LeavesLightZeroAndColourMaterialOnWithLightingOff)
{
    frame(0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint face = 0, parameter = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    EXPECT_EQ(face, GL_FRONT);
    EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);

    GLfloat value[4];
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, value);
    EXPECT_FLOAT_EQ(value[0], 0.3f);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, value);
    EXPECT_FLOAT_EQ(value[1], 0.7f);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, value);
    EXPECT_FLOAT_EQ(value[2], 1.0f);
    glGetLightfv(GL_LIGHT0, GL_POSITION, value);  // in eye space, set under the identity
    EXPECT_FLOAT_EQ(value[0], 0.0f);
    // The z of light 0 follows -10 cos(0.1 × time), with time derived from the 2000 ms clock set
    // in SetUp.
    EXPECT_NEAR(value[2], -10 * std::cos(0.1f * sceneB.time), 1e-5f);
    EXPECT_FLOAT_EQ(value[3], 2.0f);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, value);
    EXPECT_FLOAT_EQ(value[0], 1.0f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, value);
    EXPECT_FLOAT_EQ(value[0], 128.0f);
}

TEST_F(SceneBTest, DrawsTranslucentLitRingsAroundAnOpenCentre)
{
    frame(0);
    frame(0);
    savePng(picturePath("scene_b.png"));
    EXPECT_TRUE(sameColour(centre(), CLEAR)) << centre();
    // Some pixels must be covered by rings: darker green than the clear colour.
    int covered = 0;
    // Samples every 8th column and row; a tolerance of 6 keeps pixels close to the clear colour
    // from counting as covered.
    for (int x = 0; x < WIDTH; x += 8)
        for (int y = 0; y < HEIGHT; y += 8)
            if (!sameColour(readPixel(x, y), CLEAR, 6)) ++covered;
    EXPECT_GT(covered, 200);
}

}  // namespace
