#include "gl_test.h"
#include "test_pictures.h"

#include "kit/globals.h"
#include "kit/texture_slots.h"
#include "scenes/scene_c.h"

#include <cmath>

namespace {

constexpr Rgb BACKGROUND = {220, 160, 60};

// At time 0 the lattice reaches at most 1.16 view units out from the
// centre, so columns near the edges show the background alone.
constexpr int CLEAR_COLUMN = 5;

class SceneCTest : public GlTest {
protected:
    void SetUp() override
    {
        screenWidth = WIDTH;
        screenHeight = HEIGHT;
        elapsedMs = 0;
        clearTextureSlots();
        textureSlots[SLOT_SILK_BACKGROUND] = makeSolidTexture(BACKGROUND);
        // A banner that changes nothing: a white mask keeps the picture, a black image adds nothing.
        textureSlots[SLOT_SILK_BANNER] = makeSolidTexture(BLACK);
        textureSlots[SLOT_SILK_BANNER_MASK] = makeSolidTexture(WHITE);
    }
};

// How many cubes of the unturned lattice at the given scale the eye ray
// through the centre of pixel (x, y) pierces; -1 when the ray passes within
// a quarter pixel of a cube's edge, where rasterisation may go either way.
int cubesPiercedAt(int x, int y, double scale)
{
    const auto count = [&](double px, double py) {
        const double dx = (px / 400 - 1) * 4.0 / 3.0;  // the ray (dx, dy, -1) in eye space
        const double dy = py / 300 - 1;
        const double half = 0.03 * scale;
        int pierced = 0;
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j)
                for (int k = -4; k <= 4; ++k) {
                    const double cx = 0.1 * k * scale, cy = 0.1 * j * scale, cz = -5 + 0.1 * i * scale;
                    // Slabs along z first (t is the distance in front of the eye), then x and y.
                    double enter = -(cz + half), leave = -(cz - half);
                    const auto clip = [&](double d, double c) {
                        const double a = (c - half) / d, b = (c + half) / d;
                        enter = std::max(enter, std::min(a, b));
                        leave = std::min(leave, std::max(a, b));
                    };
                    clip(dx, cx);
                    clip(dy, cy);
                    if (enter < leave) ++pierced;
                }
        return pierced;
    };
    const int centre = count(x + 0.5, y + 0.5);
    for (double ox : {0.25, 0.75})
        for (double oy : {0.25, 0.75})
            if (count(x + ox, y + oy) != centre) return -1;
    return centre;
}

// Each face layer keeps 90 % of the colour below and adds 0.007, in a
// framebuffer of 8 bits per channel.
int darkened(int channel, int faceLayers)
{
    double value = channel;
    for (int n = 0; n < faceLayers; ++n) value = std::round(0.9 * value + 0.007 * 255);
    return int(value);
}

TEST_F(SceneCTest, AtTimeZeroTheUnturnedLatticeOfScaleSixDarkensByNinetyPercentPlusASeventhOfAHundredthPerFace)
{
    sceneC.time = 123;
    sceneC.draw();
    EXPECT_EQ(sceneC.time, 0.0f);
    savePng(picturePath("scene_c_lattice.png"));
    const std::vector<uint8_t> shown = offscreenReadPixels();

    // Along the middle row and the middle column, every pixel whose ray
    // clearly crosses or misses each cube; a cube adds a front and a back face
    // (its sides are edge-on or, off the axis, crossed in place of one).
    int probes = 0, deepest = 0;
    const auto check = [&](int x, int y) {
        const int cubes = cubesPiercedAt(x, y, 6);
        if (cubes < 0) return;
        ++probes;
        deepest = std::max(deepest, cubes);
        const Rgba got = pixel(shown, x, y);
        const Rgb expected = {uint8_t(darkened(BACKGROUND.r, 2 * cubes)), uint8_t(darkened(BACKGROUND.g, 2 * cubes)),
                              uint8_t(darkened(BACKGROUND.b, 2 * cubes))};
        EXPECT_TRUE(sameColour(got, expected, 2))
            << "pixel (" << x << ", " << y << ") behind " << cubes << " cubes: " << got;
    };
    for (int x = 0; x < WIDTH; ++x) check(x, 300);
    for (int y = 0; y < HEIGHT; y += 2) check(400, y);
    EXPECT_GT(probes, 900);
    EXPECT_EQ(deepest, 9) << "the ray through the centre crosses the whole middle column";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(SceneCTest, BannerSpansRowsBetweenItsEdgesAtMinus0_8878AndMinus0_5122)
{
    textureSlots[SLOT_SILK_BANNER] = makeSolidTexture(GREEN);
    textureSlots[SLOT_SILK_BANNER_MASK] = makeSolidTexture(BLACK);
    sceneC.draw();
    // Edge y maps to row (y + 1) * 300: 33.66 and 146.34, so rows 34 to 145 hold the banner.
    for (int x : {CLEAR_COLUMN, WIDTH - 1 - CLEAR_COLUMN}) {
        EXPECT_TRUE(sameColour(readPixel(x, 33), BACKGROUND)) << readPixel(x, 33);
        EXPECT_TRUE(sameColour(readPixel(x, 34), GREEN)) << readPixel(x, 34);
        EXPECT_TRUE(sameColour(readPixel(x, 145), GREEN)) << readPixel(x, 145);
        EXPECT_TRUE(sameColour(readPixel(x, 146), BACKGROUND)) << readPixel(x, 146);
    }
    // Across the whole width, over the lattice as well.
    for (int x = 0; x < WIDTH; x += 7) EXPECT_TRUE(sameColour(readPixel(x, 90), GREEN)) << x;
}

// The background's centre circles with radius 0.1: (0, 0.1) at time 0, then
// (0.1, 0) and (0, -0.1) a quarter and a half turn later.
TEST_F(SceneCTest, BackgroundDriftsOnACircleOfRadiusOneTenthStartingStraightUp)
{
    // Quadrants told apart under any number of cubes: red for the left half, blue for the top half.
    textureSlots[SLOT_SILK_BACKGROUND] = makeTexture(2, 2, {{255, 0, 0}, {0, 0, 0}, {255, 0, 255}, {0, 0, 255}});
    const auto isLeft = [](Rgba c) { return c.r > c.g + 10; };
    const auto isTop = [](Rgba c) { return c.b > c.g + 10; };
    struct Case {
        float elapsedMs;
        int splitColumn;  // first column of the right half, in row 200
        int splitRow;     // first row of the top half, in the clear column
    };
    const float quarterTurn = 200 * 3.14159265f;  // the drift angle is elapsedMs / 400
    for (Case c : {Case{0, 400, 330}, Case{quarterTurn, 430, 300}, Case{2 * quarterTurn, 400, 270}}) {
        SCOPED_TRACE(testing::Message() << "elapsedMs " << c.elapsedMs);
        elapsedMs = c.elapsedMs;
        sceneC.draw();
        const std::vector<uint8_t> shown = offscreenReadPixels();
        int column = 0;
        while (column < WIDTH && isLeft(pixel(shown, column, 200))) ++column;
        int row = 0;
        while (row < HEIGHT && !isTop(pixel(shown, CLEAR_COLUMN, row))) ++row;
        EXPECT_NEAR(column, c.splitColumn, 1);
        EXPECT_NEAR(row, c.splitRow, 1);
        for (int x = column; x < WIDTH; ++x) ASSERT_FALSE(isLeft(pixel(shown, x, 200))) << "one split only, " << x;
        for (int y = row; y < HEIGHT; ++y) ASSERT_TRUE(isTop(pixel(shown, CLEAR_COLUMN, y))) << "one split only, " << y;
    }
}

}  // namespace
