#include "scene_test.h"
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

class SceneCTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        textureSlots[SLOT_SILK_BACKGROUND] = makeSolidTexture(BACKGROUND);
        // A banner that changes nothing: a white mask keeps the picture, a black image adds nothing.
        textureSlots[SLOT_SILK_BANNER] = makeSolidTexture(BLACK);
        textureSlots[SLOT_SILK_BANNER_MASK] = makeSolidTexture(WHITE);
    }
};

// Where the lattice stands: turned by angle about axis, then scaled, around
// its centre 5 units in front of the eye.
struct LatticePose {
    double angleDegrees;
    double axis[3];
    double scale;
};

// The pose the draw's own formulas give for a clock value.
LatticePose poseAt(double time) { return {4 * time, {std::sin(0.1 * time), 1, -1}, 6 + std::sin(0.02 * time)}; }

// How many cube faces the eye ray through pixel (x, y) crosses beyond the
// near plane; -1 when the ray passes within a quarter pixel of a cube's edge
// or of the near plane, where rasterisation may go either way.
int faceLayersAt(int x, int y, const LatticePose& pose)
{
    const double length =
        std::sqrt(pose.axis[0] * pose.axis[0] + pose.axis[1] * pose.axis[1] + pose.axis[2] * pose.axis[2]);
    const double u[3] = {pose.axis[0] / length, pose.axis[1] / length, pose.axis[2] / length};
    const double angle = pose.angleDegrees * 3.14159265358979 / 180;
    // From the eye's frame into the lattice's: the inverse turn, then the inverse scale.
    const auto intoLattice = [&](const double v[3], double out[3]) {
        const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
        for (int a = 0; a < 3; ++a)
            out[a] =
                (v[a] * std::cos(angle) - cross[a] * std::sin(angle) + u[a] * dot * (1 - std::cos(angle))) / pose.scale;
    };
    const auto count = [&](double px, double py) {
        // The ray is t * (dx, dy, -1): t is the depth in front of the eye, and the near plane lies at t = 1.
        const double eye[3] = {0, 0, 5}, direction[3] = {(px / 400 - 1) * 4.0 / 3.0, py / 300 - 1, -1};
        double origin[3], step[3];
        intoLattice(eye, origin);
        intoLattice(direction, step);
        int layers = 0;
        for (int i = -4; i <= 4; ++i)
            for (int j = -4; j <= 4; ++j)
                for (int k = -4; k <= 4; ++k) {
                    const double centre[3] = {0.1 * k, 0.1 * j, 0.1 * i};
                    double enter = -1e9, leave = 1e9;
                    for (int a = 0; a < 3; ++a) {
                        const double near = (centre[a] - 0.03 - origin[a]) / step[a];
                        const double far = (centre[a] + 0.03 - origin[a]) / step[a];
                        enter = std::max(enter, std::min(near, far));
                        leave = std::min(leave, std::max(near, far));
                    }
                    if (enter < leave) layers += (enter > 1) + (leave > 1);
                }
        return layers;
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

// Along the middle row and the middle column, every pixel whose ray clearly
// crosses or misses each face must show the background darkened once per
// face. Returns the most faces seen on one pixel.
int expectDarkenedFaceByFace(const LatticePose& pose)
{
    const std::vector<uint8_t> shown = offscreenReadPixels();
    int probes = 0, deepest = 0;
    const auto check = [&](int x, int y) {
        const int layers = faceLayersAt(x, y, pose);
        if (layers < 0) return;
        ++probes;
        deepest = std::max(deepest, layers);
        const Rgba got = GlTest::pixel(shown, x, y);
        const Rgb expected = {uint8_t(darkened(BACKGROUND.r, layers)), uint8_t(darkened(BACKGROUND.g, layers)),
                              uint8_t(darkened(BACKGROUND.b, layers))};
        EXPECT_TRUE(sameColour(got, expected, 2))
            << "pixel (" << x << ", " << y << ") behind " << layers << " faces: " << got;
    };
    for (int x = 0; x < GlTest::WIDTH; ++x) check(x, 300);
    for (int y = 0; y < GlTest::HEIGHT; y += 2) check(400, y);
    EXPECT_GT(probes, 800);
    return deepest;
}

TEST_F(SceneCTest, AtTimeZeroTheUnturnedLatticeOfScaleSixDarkensByNinetyPercentPlusASeventhOfAHundredthPerFace)
{
    sceneC.time = 123;
    sceneC.draw();
    EXPECT_EQ(sceneC.time, 0.0f);
    savePng(picturePath("scene_c_lattice.png"));
    const int deepest = expectDarkenedFaceByFace({0, {0, 1, -1}, 6});
    EXPECT_EQ(deepest, 18) << "the ray through the centre crosses the front and back of the whole middle column";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(SceneCTest, LatticeTurnsAboutItsWanderingAxisAndBreathes)
{
    for (float ms : {600.0f, 5000.0f, 7453.0f}) {
        SCOPED_TRACE(testing::Message() << "elapsedMs " << ms);
        elapsedMs = ms;
        sceneC.draw();
        EXPECT_FLOAT_EQ(sceneC.time, ms / 20);
        expectDarkenedFaceByFace(poseAt(ms / 20));
    }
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
