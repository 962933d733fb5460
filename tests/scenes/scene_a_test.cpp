/*
 * Drives scene A frame by frame and checks its particles, its drawing in each phase and the values
 * it keeps in sceneAPersistent. The fixture fills texture slots 1 and 4 to 7 with solid colours so
 * each layer shows as a known colour, resets sceneAPersistent and the generator, then calls init,
 * and frees the scene afterwards. Because a frame runs update before setting the phase, update
 * acts on the phase of the frame before. Pixels are read by screen position or by scene
 * coordinates through shownAt.
 */
#include "scene_test.h"
#include "test_pictures.h"

#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/random.h"
#include "kit/texture_slots.h"
#include "scenes/scene_a.h"

#include <cmath>
#include <string>

namespace {

// Distinct solid colours for the opening picture, the band and the band's phase-5 picture, so a
// pixel shows which layer it came from.
constexpr Rgb OPENING = {200, 30, 30};
constexpr Rgb BAND_GREY = {128, 128, 128};
constexpr Rgb BAND_LATE = {255, 0, 0};

class SceneATest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        elapsedMs = 1000;
        textureSlots[1] = makeSolidTexture(OPENING);
        textureSlots[4] = makeSolidTexture(WHITE);
        textureSlots[5] = makeSolidTexture(BAND_GREY);
        textureSlots[6] = makeSolidTexture(BAND_LATE);
        textureSlots[7] = makeSolidTexture(BLACK);  // particles add nothing unless a test wants them
        sceneAPersistent = {};
        demoRandReset();
        sceneA.init();
    }

    void TearDown() override { sceneA.free(); }

    // One frame in the order of the main loop: update, then the timeline's phase, then draw.
    static void frame(float phase)
    {
        sceneA.update();
        sceneA.phase = phase;
        sceneA.draw();
    }
    static void frames(float phase, int count)
    {
        for (int i = 0; i < count; ++i) frame(phase);
    }
};

TEST_F(SceneATest, InitPlacesParticlesWithTheFirst16000NumbersOfTheGenerator)
{
    // The sequence itself is the generator's own test; here it is replayed
    // from its start to see which numbers went where.
    const int nextAfterInit = demoRand();
    demoRandReset();
    for (int index = 0; index < PARTICLE_COUNT; ++index) {
        // Each particle takes eight numbers in the order checked below, so the replay draws for
        // every particle even though only four are looked at.
        int r[8];
        for (int& value : r) value = demoRand();
        if (index != 0 && index != 1 && index != 1234 && index != PARTICLE_COUNT - 1) continue;
        SCOPED_TRACE(testing::Message() << "particle " << index);
        const Particle& p = *sceneA.particles[index];
        // Worked example: r[0] % 2000 = 1500 gives x = 1 - 1.5 = -0.5; x and y lie in [-0.999, 1],
        // dirX and dirY in [-0.0999, 0.1].
        EXPECT_FLOAT_EQ(p.x, 1 - (r[0] % 2000) * 0.001f);
        EXPECT_FLOAT_EQ(p.y, 1 - (r[1] % 2000) * 0.001f);
        EXPECT_FLOAT_EQ(p.dirX, 0.1f - (r[2] % 2000) * 0.0001f);
        EXPECT_FLOAT_EQ(p.dirY, 0.1f - (r[3] % 2000) * 0.0001f);
        EXPECT_FLOAT_EQ(p.wobbleAngle, (r[4] % 1000) * 0.0001f);
        EXPECT_FLOAT_EQ(p.wobbleRate, (r[5] % 1000) * 0.0005f);
        // accel lies between -0.002 and -0.002999, so it is never zero or positive.
        EXPECT_FLOAT_EQ(p.accel, -((r[6] % 1000) * 0.000001f + 0.002f));
        EXPECT_FLOAT_EQ(p.speed, (r[7] % 1000) * 0.00002f + 0.15f);
        EXPECT_EQ(p.stopped, 0);
    }
    EXPECT_EQ(demoRand(), nextAfterInit) << "init must take exactly 16000 numbers";
    EXPECT_EQ(sceneA.time, 0.0f);
    EXPECT_EQ(sceneA.phase, 0.0f);
}

TEST_F(SceneATest, ParticleFliesInsideTheBoxAndWobblesForeverOnceOut)
{
    struct Case {
        const char* name;
        float x, y;
        int stopped;
        bool expectStopped;
    };
    // Leaving the box to the left, to the right or below -0.91 stops a particle, and once stopped
    // it stays stopped even back inside.
    const Case cases[] = {
        {"inside flies", 0.5f, 0.2f, 0, false},
        {"on the right edge still flies", 1.15f, -0.9f, 0, false},
        {"right of the box stops", 1.16f, 0.0f, 0, true},
        {"left of the box stops", -1.16f, 0.0f, 0, true},
        {"placed above 0.9 stops on its first step", 0.0f, 0.95f, 0, true},
        {"below the box stops", 0.0f, -0.91f, 0, true},
        {"back inside stays stopped", 0.0f, 0.0f, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A flying step lowers speed by 0.002 to 0.148 and moves x by 0.148 × 0.1 and y by 0.148 ×
        // -0.05; a stopped step keeps its speed, turns wobbleAngle by 0.01 to 0.31 and shifts the
        // position 0.002 along its sine and cosine.
        Particle p = {c.x, c.y, -0.002f, 0.1f, -0.05f, 0.15f, c.stopped, 0.3f, 0.01f};
        p.step();
        EXPECT_EQ(p.stopped, c.expectStopped ? 1 : 0);
        if (c.expectStopped) {
            EXPECT_FLOAT_EQ(p.speed, 0.15f);
            EXPECT_FLOAT_EQ(p.wobbleAngle, 0.31f);
            EXPECT_FLOAT_EQ(p.x, c.x + 0.002f * std::sin(0.31f));
            EXPECT_FLOAT_EQ(p.y, c.y + 0.002f * std::cos(0.31f));
        } else {
            EXPECT_FLOAT_EQ(p.speed, 0.148f);
            EXPECT_FLOAT_EQ(p.wobbleAngle, 0.3f);
            EXPECT_FLOAT_EQ(p.x, c.x + 0.148f * 0.1f);
            EXPECT_FLOAT_EQ(p.y, c.y - 0.148f * 0.05f);
        }
    }
}

TEST_F(SceneATest, UpdateStepsParticlesOnlyFromPhaseFour)
{
    // Particle 7 keeps its position while update sees phase 3 and moves once it sees phase 4.
    const Particle placed = *sceneA.particles[7];
    sceneA.phase = 3;
    sceneA.update();
    EXPECT_EQ(sceneA.particles[7]->x, placed.x);
    sceneA.phase = 4;
    sceneA.update();
    EXPECT_NE(sceneA.particles[7]->x, placed.x);
}

TEST_F(SceneATest, PhaseZeroDrawsTheOpeningPictureOverTheSpinningCopies)
{
    frame(0);
    savePng(picturePath("scene_a_phase0.png"));
    EXPECT_TRUE(sameColour(readPixel(400, 300), OPENING)) << readPixel(400, 300);
    EXPECT_TRUE(sameColour(readPixel(2, 2), OPENING)) << readPixel(2, 2);
    EXPECT_FLOAT_EQ(sceneAPersistent.ringScale, 0.15f);
}

// Three copies at alpha a over black leave 1 - (1 - a)^3 at the centre.
TEST_F(SceneATest, PhaseOneGrowsAndBrightensTheCopiesEveryFrame)
{
    // ringScale reads 0.55 after the first phase-1 frame and 5.5 after the hundredth, 0.05 a frame
    // in between; by the formula above, a centre of 40 and then 232 means each copy's alpha rose
    // from about 0.055 to about 0.55.
    frame(1);
    EXPECT_FLOAT_EQ(sceneAPersistent.ringScale, 0.55f);
    EXPECT_EQ(sceneAPersistent.zoomFrames, 51);
    EXPECT_TRUE(sameColour(readPixel(400, 300), {40, 40, 40}, 3)) << readPixel(400, 300);

    frames(1, 99);
    savePng(picturePath("scene_a_phase1.png"));
    EXPECT_NEAR(sceneAPersistent.ringScale, 5.5f, 1e-5f);
    EXPECT_TRUE(sameColour(readPixel(400, 300), {232, 232, 232}, 3)) << readPixel(400, 300);

    frame(2);
    EXPECT_NEAR(sceneAPersistent.ringScale, 5.5f, 1e-5f) << "kept after phase 1";
}

// The band is grey: the pixel becomes grey * grey under GL_SRC_COLOR / GL_ZERO.
TEST_F(SceneATest, PhaseTwoShowsPulsingDotsAndTheBandOnWhite)
{
    frame(2);
    savePng(picturePath("scene_a_phase2.png"));
    EXPECT_TRUE(sameColour(shownAt(-1.0f, -0.5f), BLACK)) << "lower dot";
    EXPECT_TRUE(sameColour(shownAt(-1.0f, 0.5f), BLACK)) << "upper dot";
    EXPECT_TRUE(sameColour(shownAt(-0.9f, -0.5f), WHITE)) << "between dots";
    // Grey 128 times grey 128 gives 128 × 128 / 255 ≈ 64 at the band's centre.
    EXPECT_TRUE(sameColour(shownAt(0, 0), {64, 64, 64})) << shownAt(0, 0);
    EXPECT_TRUE(sameColour(shownAt(0, -0.9f), WHITE));
    EXPECT_EQ(sceneAPersistent.waveOn, 1);
}

TEST_F(SceneATest, PhaseThreeDropsTheDotsAndThickensABlackVeilEveryFrame)
{
    frame(2);
    frame(3);
    // The veil's alpha grows by 0.07 a frame: white under one frame reads 255 × 0.93 ≈ 237, the
    // 14th frame's 0.98 leaves about 5, and the 15th reaches 1.05 and black.
    EXPECT_FLOAT_EQ(sceneAPersistent.fadeAlpha, 0.07f);
    EXPECT_TRUE(sameColour(shownAt(-1.0f, -0.5f), {237, 237, 237})) << "dot gone, field under a 0.07 veil";
    frames(3, 13);
    EXPECT_TRUE(sameColour(shownAt(0, -0.9f), {5, 5, 5})) << "the 14th frame's 0.98 still lets 2 % through";
    frame(3);
    savePng(picturePath("scene_a_phase3.png"));
    EXPECT_NEAR(sceneAPersistent.fadeAlpha, 1.05f, 1e-5f);
    EXPECT_TRUE(sameColour(shownAt(0, -0.9f), BLACK));
    EXPECT_TRUE(sameColour(shownAt(0, 0), BLACK));
}

TEST_F(SceneATest, PhaseFourInvertsUnderAWhiteVeilThatFadesOutAndFlattensTheBand)
{
    frame(3);
    frame(4);
    // The white veil starts at 1.43 and falls each frame, reaching 0 or below on the 22nd; that
    // value is kept to check that phase 5 leaves it alone.
    EXPECT_FLOAT_EQ(sceneAPersistent.veilAlpha, 1.43f);
    EXPECT_EQ(sceneAPersistent.waveOn, 0);
    EXPECT_TRUE(sameColour(shownAt(0, 0), WHITE));
    EXPECT_TRUE(sameColour(shownAt(-1.2f, 0.9f), WHITE));
    frames(4, 6);
    EXPECT_TRUE(sameColour(shownAt(0, 0), WHITE)) << "opaque for the first seven frames";
    frame(4);
    EXPECT_FALSE(sameColour(shownAt(0, 0), WHITE)) << "the eighth lets the picture through";
    frames(4, 13);
    EXPECT_GT(sceneAPersistent.veilAlpha, 0.0f) << "21st frame";
    frame(4);
    EXPECT_LE(sceneAPersistent.veilAlpha, 0.0f) << "22nd frame";
    const float veilGone = sceneAPersistent.veilAlpha;

    // Flat band, inverted: 255 - 64 inside |y| < 0.25, the white field turned black outside.
    for (float x : {-1.2f, -0.4f, 0.3f, 1.1f}) {
        // Points just inside and just outside 0.25 on both sides, at four x values across the
        // band, so any wave left in it would show.
        SCOPED_TRACE(testing::Message() << "x " << x);
        EXPECT_TRUE(sameColour(shownAt(x, 0.23f), {191, 191, 191})) << shownAt(x, 0.23f);
        EXPECT_TRUE(sameColour(shownAt(x, -0.23f), {191, 191, 191})) << shownAt(x, -0.23f);
        EXPECT_TRUE(sameColour(shownAt(x, 0.27f), BLACK)) << shownAt(x, 0.27f);
        EXPECT_TRUE(sameColour(shownAt(x, -0.27f), BLACK)) << shownAt(x, -0.27f);
    }
    savePng(picturePath("scene_a_phase4.png"));

    frames(5, 3);
    EXPECT_EQ(sceneAPersistent.veilAlpha, veilGone) << "the veil does not come back";
    // Slot 6's red (255, 0, 0), inverted, reads as cyan.
    EXPECT_TRUE(sameColour(shownAt(0.3f, 0.23f), {0, 255, 255})) << "phase 5 changes only the band's picture";
    EXPECT_TRUE(sameColour(shownAt(0.3f, 0.27f), BLACK));
}

TEST_F(SceneATest, ParticlesAddTheirPictureWhereTheyAre)
{
    // Only slot 7, the particles' picture, is set, to white, so particles now add light.
    clearTextureSlots();
    textureSlots[7] = makeSolidTexture(WHITE);
    frames(4, 30);
    frames(5, 10);
    savePng(picturePath("scene_a_phase5.png"));
    int checked = 0;
    // Every 97th particle, up to 20, is checked at a point 0.025 up and to the right of its
    // position, skipping any beyond 1.3 across or 0.97 up or down.
    for (int index = 0; index < PARTICLE_COUNT && checked < 20; index += 97) {
        const Particle& p = *sceneA.particles[index];
        const float cx = p.x + 0.025f, cy = p.y + 0.025f;
        if (std::fabs(cx) > 1.3f || std::fabs(cy) > 0.97f) continue;
        ++checked;
        // 0.35 of white, at least, over the black field or the band.
        EXPECT_GE(shownAt(cx, cy).r, 86) << "particle " << index;
    }
    EXPECT_GT(checked, 5);
}

TEST_F(SceneATest, DiscHasItsFirstVertexStraightUp)
{
    // A triangle: vertices at 0, 120 and 240 degrees, z = -1.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    setProjection(PROJECTION_ORTHO, WIDTH, HEIGHT);
    glColor3f(1, 1, 1);
    drawDisc(0.8f, 3);
    EXPECT_TRUE(sameColour(shownAt(0, 0.75f), WHITE));
    // With radius 0.8 the lower vertices sit at (±0.69, -0.4), so at y = -0.35 the triangle
    // reaches x ≈ 0.66 and (0.6, -0.35) falls inside.
    EXPECT_TRUE(sameColour(shownAt(0, -0.45f), BLACK)) << "flat side at the bottom, below y = -0.4";
    EXPECT_TRUE(sameColour(shownAt(0.6f, -0.35f), WHITE));
}

}  // namespace
