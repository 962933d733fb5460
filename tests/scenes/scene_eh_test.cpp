#include "scene_test.h"
#include "test_pictures.h"

#include "kit/globals.h"
#include "kit/texture_slots.h"
#include "scenes/scene_eh.h"

#include <cmath>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979;

// The view height at the centre of a pixel row.
double yOfRow(double row) { return (row + 0.5) / 300 - 1; }

using SceneETest = SceneTest;

// A 4 x 4 picture with a colour of its own in every texel: each texel must
// land on its own 200 x 150 block of the view, edge to edge.
TEST_F(SceneETest, ThePictureFillsTheViewExactlyAndEveryFrameIsTheSame)
{
    const auto texel = [](int i, int j) { return Rgb{uint8_t(60 * i + 30), uint8_t(60 * j + 30), 128}; };
    std::vector<Rgb> texels;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) texels.push_back(texel(i, j));
    textureSlots[SLOT_DANCE] = makeTexture(4, 4, texels);

    elapsedMs = 66500;
    SceneE::draw(SLOT_DANCE);
    savePng(picturePath("scene_e.png"));
    const std::vector<uint8_t> first = offscreenReadPixels();
    for (int x : {0, 199, 200, 399, 400, 599, 600, 799})
        for (int y : {0, 149, 150, 299, 300, 449, 450, 599})
            EXPECT_TRUE(sameColour(pixel(first, x, y), texel(x / 200, y / 150), 0))
                << "pixel (" << x << ", " << y << "): " << pixel(first, x, y);

    for (float ms : {0.0f, 70000.0f, 73928.0f, 1e7f}) {
        elapsedMs = ms;
        glEnable(GL_DEPTH_TEST);  // whatever came before, the frame is the same
        SceneE::draw(SLOT_DANCE);
        EXPECT_TRUE(offscreenReadPixels() == first) << "at elapsedMs " << ms;
    }
}

class SceneHTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        textureSlots[SLOT_CLOSING_LOGO] = makeSolidTexture(WHITE);
        textureSlots[SLOT_CLOSING_URL] = makeSolidTexture(GREEN);
        textureSlots[SLOT_CLOSING_URL_MASK] = makeSolidTexture(BLACK);
        sceneHPersistent = {};
        sceneH.init();
    }
};

// Row 150 (y = -0.5) stays clear of the band in every case below.
TEST_F(SceneHTest, LogoScaleAndAlphaFollowThePulse)
{
    struct Case {
        double time;  // elapsedMs / 10
        double scale;
        double alpha;
    };
    const double quarterPulse = PI / 2 / 0.06666667;
    for (Case c : {Case{0, 1.0, 0.8}, Case{quarterPulse, 1.1, 1.0}, Case{3 * quarterPulse, 0.9, 0.6}}) {
        SCOPED_TRACE(testing::Message() << "time " << c.time);
        elapsedMs = float(c.time * 10);
        sceneH.draw();
        const std::vector<uint8_t> shown = offscreenReadPixels();
        const int shade = int(std::lround(255 * c.alpha));
        EXPECT_TRUE(sameColour(pixel(shown, 400, 150), {uint8_t(shade), uint8_t(shade), uint8_t(shade)}))
            << pixel(shown, 400, 150);

        // The turned square's left and right edges where they cross row 150.
        const double angle = c.time * 0.125 * PI / 180, half = 0.85 * c.scale, y = yOfRow(150);
        const double left = (-half - y * std::sin(angle)) / std::cos(angle);
        const double right = (half - y * std::sin(angle)) / std::cos(angle);
        int first = 0, last = WIDTH - 1;
        while (first < WIDTH && pixel(shown, first, 150).r < 100) ++first;
        while (last >= 0 && pixel(shown, last, 150).r < 100) --last;
        EXPECT_NEAR(first, columnOf(float(left)), 1);
        EXPECT_NEAR(last + 1, columnOf(float(right)), 1);
    }
}

// Column 0 lies outside the logo at any turn and scale (it reaches 1.32 at
// most), so there the band shows only as its two white edge lines on black.
TEST_F(SceneHTest, BandSweepsWithinSevenTenthsCarryingThePictureOnItsCentre)
{
    const double top = PI / 2 / 0.04;  // time of the highest band
    for (double time : {0.0, top, 3 * top, 10429.3, 10549.9, 10500.0}) {
        SCOPED_TRACE(testing::Message() << "time " << time);
        elapsedMs = float(time * 10);
        sceneH.draw();
        const std::vector<uint8_t> shown = offscreenReadPixels();

        std::vector<int> lines;
        for (int row = 0; row < HEIGHT; ++row)
            if (pixel(shown, 0, row).g > 150) lines.push_back(row);
        ASSERT_EQ(lines.size(), 2u);
        const Rgba line = pixel(shown, 0, lines[0]);
        EXPECT_TRUE(sameColour(line, {191, 191, 191})) << "white at 75 % on black: " << line;
        EXPECT_NEAR(lines[1] - lines[0], 0.26 * 300, 1);
        const double centre = yOfRow((lines[0] + lines[1]) / 2.0);
        EXPECT_LE(std::abs(centre), 0.7 + 1.0 / 300);
        EXPECT_NEAR(centre, 0.7 * std::sin(float(time) * 0.04f), 1.0 / 300);

        // The picture: its mask clears the band's red, so it alone is pure green.
        std::vector<int> picture;
        for (int row = 0; row < HEIGHT; ++row) {
            const Rgba c = pixel(shown, 400, row);
            if (c.r < 10 && c.g > 200) picture.push_back(row);
        }
        ASSERT_FALSE(picture.empty());
        EXPECT_NEAR(picture.back() + 1 - picture.front(), 0.2 * 300, 1);
        EXPECT_NEAR(yOfRow((picture.front() + picture.back()) / 2.0), centre, 1.0 / 300);

        // Beside the picture, inside the band, only red survives.
        const int middle = (lines[0] + lines[1]) / 2;
        const Rgba besides = pixel(shown, columnOf(0.65f), middle);
        EXPECT_LE(besides.g, 1) << besides;
        EXPECT_LE(besides.b, 1) << besides;
    }
    savePng(picturePath("scene_h.png"));
}

TEST_F(SceneHTest, LeavesLightingDepthTestAndCullingOff)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    sceneH.draw();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

// Nothing sets state 2 during the run; set by hand, it fades to black in 40 frames.
TEST_F(SceneHTest, StateTwoFadesToBlackByAFortiethPerFrame)
{
    sceneH.draw();
    EXPECT_EQ(sceneHPersistent.fadeLevel, 0.0f) << "no fade in state 0";
    const int lit = readPixel(400, 150).r;

    sceneH.state = 2;
    for (int frame = 0; frame < 20; ++frame) sceneH.draw();
    EXPECT_NEAR(sceneHPersistent.fadeLevel, 0.5f, 1e-5f);
    EXPECT_NEAR(readPixel(400, 150).r, lit / 2, 2);
    for (int frame = 0; frame < 20; ++frame) sceneH.draw();
    EXPECT_NEAR(sceneHPersistent.fadeLevel, 1.0f, 1e-5f);
    EXPECT_TRUE(sameColour(readPixel(400, 150), BLACK, 1)) << readPixel(400, 150);

    sceneH.init();
    EXPECT_EQ(sceneH.state, 0);
    EXPECT_NEAR(sceneHPersistent.fadeLevel, 1.0f, 1e-5f) << "the veil's level outlives init";
}

}  // namespace
