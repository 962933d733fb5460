/*
 * Checks how a Layer draws a textured quad through the fixed-function OpenGL pipeline, and what GL
 * state it leaves behind. Each test fills textureSlots, clears to a known colour and draws a Layer
 * built by setDefaults with a few fields changed, then reads pixels back or queries GL state.
 * SetUp empties the slots, switches the depth test off with GL_LESS and a clear depth of 1, sets
 * the orthographic projection and moves 1 unit into the screen, so the default quad lands on a
 * known pixel rectangle. The last test reads the projection matrices straight from GL after
 * setProjection.
 */
#include "gl_test.h"
#include "test_pictures.h"

#include "kit/layer.h"
#include "kit/texture_slots.h"

#include <array>

namespace {

class LayerTest : public GlTest {
protected:
    void SetUp() override
    {
        // Empties any slots a previous test filled, so only textures set in this test get drawn.
        clearTextureSlots();
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClearDepth(1);
        setProjection(PROJECTION_ORTHO, WIDTH, HEIGHT);
        // z = -1 lies between the near plane at 1 and the far plane at 100 that the orthographic
        // matrix test derives.
        glTranslatef(0, 0, -1);
    }

    static void clearTo(Rgb c)
    {
        // Depth is cleared along with colour, so every draw starts from a known colour and depth.
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static Layer defaults()
    {
        Layer layer;
        // Every test starts from the values the first test checks.
        layer.setDefaults();
        return layer;
    }
};

TEST_F(LayerTest, DefaultsAreTheDocumentedOnes)
{
    const Layer layer = defaults();
    EXPECT_EQ(layer.halfWidth, 1.0f);
    EXPECT_EQ(layer.halfHeight, 1.0f);
    EXPECT_EQ(layer.alpha, 1.0f);
    EXPECT_EQ(layer.imageSlot, 0);
    EXPECT_EQ(layer.maskSlot, 1);
    EXPECT_EQ(layer.blendMode, LAYER_BLENDED);
    EXPECT_EQ(layer.srcFactor, GL_SRC_ALPHA);
    EXPECT_EQ(layer.dstFactor, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(layer.depthTest, 0);
    EXPECT_EQ(layer.sphereMap, 0);
}

// Texel rows go bottom first: s must run left to right and t bottom to top.
TEST_F(LayerTest, DefaultLayerShowsTheTextureTheRightWayUpOnATwoByTwoQuad)
{
    // Texels are given bottom row first: RED and GREEN form the bottom row, BLUE and WHITE the
    // top.
    textureSlots[0] = makeTexture(2, 2, {RED, GREEN, BLUE, WHITE});
    clearTo(BLACK);
    defaults().draw();
    // y 150 is the lower half of the 600-pixel-high view, where the first texel row must land.
    EXPECT_TRUE(sameColour(readPixel(250, 150), RED)) << readPixel(250, 150);
    EXPECT_TRUE(sameColour(readPixel(550, 150), GREEN)) << readPixel(550, 150);
    EXPECT_TRUE(sameColour(readPixel(250, 450), BLUE)) << readPixel(250, 450);
    EXPECT_TRUE(sameColour(readPixel(550, 450), WHITE)) << readPixel(550, 450);
    // 2 x 2 view units: x from -1 to 1 is pixels 100 to 700 of the 4:3 view.
    EXPECT_TRUE(sameColour(readPixel(95, 150), BLACK)) << readPixel(95, 150);
    // Pixel 95 falls just outside the 100-to-700 span, 105 just inside it, and 705 outside again.
    EXPECT_TRUE(sameColour(readPixel(105, 150), RED)) << readPixel(105, 150);
    EXPECT_TRUE(sameColour(readPixel(705, 150), BLACK)) << readPixel(705, 150);
}

TEST_F(LayerTest, AlphaFadesTheWholePictureOverTheBackground)
{
    textureSlots[3] = makeSolidTexture({200, 100, 0});
    clearTo({0, 0, 200});
    Layer layer = defaults();
    layer.imageSlot = 3;
    layer.alpha = 0.5f;
    layer.draw();
    // Half of (200, 100, 0) plus half of (0, 0, 200) gives (100, 50, 100).
    EXPECT_TRUE(sameColour(readPixel(400, 300), {100, 50, 100})) << readPixel(400, 300);
}

TEST_F(LayerTest, MaskMultipliesAndImageAddsOrFactorsBlend)
{
    struct Case {
        const char* name;
        int blendMode;
        int srcFactor, dstFactor;
        Rgb maskLeft, maskRight;
        Rgb expectLeft, expectRight;
    };
    const Rgb background = {100, 50, 0};
    const Rgb image = {50, 100, 200};
    // Masked mode multiplies the background by the mask and then adds the image. A white mask
    // gives (100, 50, 0) + (50, 100, 200) = (150, 150, 200) and a black mask gives just the image.
    // One/one blending adds the same sum.
    const Case cases[] = {
        {"white mask adds",
         LAYER_MASKED,
         GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA,
         WHITE,
         WHITE,
         {150, 150, 200},
         {150, 150, 200}},
        {"black mask clears, then adds",
         LAYER_MASKED,
         GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA,
         BLACK,
         WHITE,
         {50, 100, 200},
         {150, 150, 200}},
        {"one/one adds", LAYER_BLENDED, GL_ONE, GL_ONE, BLACK, BLACK, {150, 150, 200}, {150, 150, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearTextureSlots();
        textureSlots[8] = makeSolidTexture(image);
        // The 2 x 1 mask splits the quad at x 400, so pixels 250 and 550 each sample one mask
        // texel.
        textureSlots[9] = makeTexture(2, 1, {c.maskLeft, c.maskRight});
        clearTo(background);
        Layer layer = defaults();
        layer.imageSlot = 8;
        layer.maskSlot = 9;
        layer.blendMode = c.blendMode;
        layer.srcFactor = c.srcFactor;
        layer.dstFactor = c.dstFactor;
        layer.alpha = 0.2f;  // no effect on these
        layer.draw();
        EXPECT_TRUE(sameColour(readPixel(250, 300), c.expectLeft)) << readPixel(250, 300);
        EXPECT_TRUE(sameColour(readPixel(550, 300), c.expectRight)) << readPixel(550, 300);
    }
}

TEST_F(LayerTest, DepthTestIsDisabledEnabledOrLeftAlone)
{
    struct Case {
        int depthTest;
        bool enabledBefore;
        bool enabledAfter;
    };
    // 0 turns the test off, 1 turns it on, and 2 keeps whatever was set before, which is checked
    // from both starting states.
    const Case cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {2, false, false}};
    textureSlots[0] = makeSolidTexture(WHITE);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depthTest " << c.depthTest << ", enabled before " << c.enabledBefore);
        // A depth buffer cleared to 0 rejects every fragment while the test is on.
        glClearDepth(0);
        clearTo(BLACK);
        glClearDepth(1);
        if (c.enabledBefore)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        Layer layer = defaults();
        layer.depthTest = c.depthTest;
        layer.draw();
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.enabledAfter);
        // With the test on, GL_LESS against a depth cleared to 0 fails for every fragment and
        // black stays; with it off, the white quad shows.
        EXPECT_TRUE(sameColour(readPixel(400, 300), c.enabledAfter ? BLACK : WHITE)) << readPixel(400, 300);
    }
    // Leaves the depth test off, as SetUp sets it.
    glDisable(GL_DEPTH_TEST);
}

TEST_F(LayerTest, LeavesTexturingBlendingAndTexGenOffAndTheMatrixAsItWas)
{
    struct Case {
        const char* name;
        int blendMode;
        GLint expectSrc, expectDst;
    };
    const Case cases[] = {
        {"masked", LAYER_MASKED, GL_ONE, GL_ONE},
        {"blended", LAYER_BLENDED, GL_SRC_COLOR, GL_DST_ALPHA},
        {"other mode keeps the blend function", 5, GL_ZERO, GL_ONE_MINUS_DST_COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Line mode, an unusual blend function and an extra translation are set first, so the
        // checks can tell what draw changed and what it put back.
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_DST_COLOR);
        glTranslatef(0.25f, -0.5f, 0);
        std::array<GLfloat, 16> before{}, after{};
        glGetFloatv(GL_MODELVIEW_MATRIX, before.data());

        Layer layer = defaults();
        layer.blendMode = c.blendMode;
        layer.srcFactor = GL_SRC_COLOR;
        layer.dstFactor = GL_DST_ALPHA;
        layer.alpha = 0.25f;
        layer.sphereMap = 1;
        layer.draw();

        glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
        // The modelview matrix comes back exactly as it was, extra translation included.
        EXPECT_EQ(before, after);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
        GLint genMode = 0;
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &genMode);
        // The sphere-map generation mode stays set, even though generation itself is switched off.
        EXPECT_EQ(genMode, GL_SPHERE_MAP);
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        // Masked mode leaves GL_ONE, GL_ONE, blended mode leaves the layer's own factors, and any
        // other mode leaves the function set before the draw.
        EXPECT_EQ(src, c.expectSrc);
        EXPECT_EQ(dst, c.expectDst);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        // The current colour keeps the layer's alpha of 0.25, with red at 1.
        EXPECT_FLOAT_EQ(colour[3], 0.25f);
        EXPECT_FLOAT_EQ(colour[0], 1.0f);
        GLint polygonModes[2];
        glGetIntegerv(GL_POLYGON_MODE, polygonModes);
        // Both faces are back in fill mode, even though line mode was set before drawing.
        EXPECT_EQ(polygonModes[0], GL_FILL);
        EXPECT_EQ(polygonModes[1], GL_FILL);
    }
}

// Both views put a 4/3 x 1 half-size quad at z = -1 exactly over the screen,
// and the orthographic one does so at any depth down to -100.
TEST_F(LayerTest, FullViewQuadFillsTheScreenInBothProjections)
{
    struct Case {
        int mode;
        float depth;
    };
    const Case cases[] = {{PROJECTION_PERSPECTIVE, -1}, {PROJECTION_ORTHO, -1}, {PROJECTION_ORTHO, -99}};
    textureSlots[0] = makeTexture(2, 2, {RED, GREEN, BLUE, WHITE});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at z " << c.depth);
        clearTo(BLACK);
        setProjection(c.mode, WIDTH, HEIGHT);
        glTranslatef(0, 0, c.depth);
        Layer layer = defaults();
        // 4/3, because the fixed 4:3 aspect maps x from -4/3 to 4/3 and y from -1 to 1 at this
        // depth, so this quad covers every pixel.
        layer.halfWidth = 1.3333334f;
        layer.draw();
        EXPECT_TRUE(sameColour(readPixel(0, 0), RED)) << readPixel(0, 0);
        EXPECT_TRUE(sameColour(readPixel(799, 0), GREEN)) << readPixel(799, 0);
        EXPECT_TRUE(sameColour(readPixel(0, 599), BLUE)) << readPixel(0, 599);
        EXPECT_TRUE(sameColour(readPixel(799, 599), WHITE)) << readPixel(799, 599);
    }
}

std::array<GLfloat, 16> projectionAfter(int mode, int width, int height)
{
    // setProjection also sets the viewport and leaves the modelview matrix selected and reset to
    // identity, as the checks after it show.
    setProjection(mode, width, height);
    std::array<GLfloat, 16> m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

TEST_F(LayerTest, AnyModeButPerspectiveIsOrthographicAndTheAspectIsFixed)
{
    const auto ortho = projectionAfter(PROJECTION_ORTHO, GlTest::WIDTH, GlTest::HEIGHT);
    // Matrices are column-major. [0] = 2/(right - left) = 0.75 gives x from -4/3 to 4/3 and [5] =
    // 1 gives y from -1 to 1. [10] = -2/99 together with [14] = -101/99 puts near at 1 and far at
    // 100.
    EXPECT_FLOAT_EQ(ortho[0], 0.75f);
    EXPECT_FLOAT_EQ(ortho[5], 1.0f);
    EXPECT_FLOAT_EQ(ortho[10], -2.0f / 99);
    EXPECT_FLOAT_EQ(ortho[14], -101.0f / 99);
    // Modes 2 and -1 both give exactly the orthographic matrix.
    EXPECT_EQ(projectionAfter(2, GlTest::WIDTH, GlTest::HEIGHT), ortho);
    EXPECT_EQ(projectionAfter(-1, GlTest::WIDTH, GlTest::HEIGHT), ortho);

    const auto perspective = projectionAfter(PROJECTION_PERSPECTIVE, 400, 100);
    // A 400 x 100 viewport has aspect 4, yet [0] is still 0.75: the aspect stays 4:3 whatever the
    // size.
    EXPECT_FLOAT_EQ(perspective[0], 0.75f);
    EXPECT_FLOAT_EQ(perspective[5], 1.0f);
    // -(f+n)/(f-n) = -51/49 and -2fn/(f-n) = -100/49 give near 1 and far 50. [5] = 1 means a
    // 90-degree vertical field, so y spans -1 to 1 at z = -1.
    EXPECT_FLOAT_EQ(perspective[10], -51.0f / 49);
    EXPECT_FLOAT_EQ(perspective[11], -1.0f);
    EXPECT_FLOAT_EQ(perspective[14], -100.0f / 49);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 100);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    std::array<GLfloat, 16> modelview{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    EXPECT_EQ(modelview, (std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // Puts back the fixture's orthographic projection and its 800 x 600 viewport.
    setProjection(PROJECTION_ORTHO, GlTest::WIDTH, GlTest::HEIGHT);
}

}  // namespace
