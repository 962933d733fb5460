#include "scene_test.h"
#include "test_pictures.h"

#include "kit/globals.h"
#include "kit/layer.h"
#include "kit/random.h"
#include "kit/texture_slots.h"
#include "scenes/scene_d.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

// The backdrop picture lit by the beat: at alpha a each pixel becomes
// picture * a + clear * (1 - picture), the clear colour being (158, 0, 57).
constexpr Rgb BACKDROP_PICTURE = {0, 0, 200};
constexpr Rgb UNLIT = {158, 0, 12};
constexpr Rgb LIT = {158, 0, 212};
// The frame picture shows only in the left quarter of the view.
constexpr Rgb FRAME = {0, 100, 0};
// Title strips add their colour over the bar, which keeps 60 % of what is below.
constexpr Rgb TITLE[3] = {{0, 60, 0}, {0, 120, 0}, {0, 180, 0}};
constexpr Rgb BAR_UNLIT = {95, 0, 7};

struct ViewPoint {
    float x, y;
};
constexpr ViewPoint BACKDROP_PROBE = {-0.5f, -0.9f};
constexpr ViewPoint FRAME_PROBE = {-1.0f, -0.9f};
constexpr ViewPoint BAR_PROBE = {0.1f, 0.75f};   // right of the strips, left of the tube
constexpr ViewPoint RULE_PROBE = {0.1f, 0.62f};  // on the white line under the strips
constexpr ViewPoint STRIP_PROBE = {-0.4f, 0.75f};

// The credit pictures by slot, each with a point only it covers within its own section.
struct Credit {
    int slot;
    int cue;
    Rgb colour;
    ViewPoint probe;
};
constexpr Credit CREDITS[5] = {
    // code
    {SLOT_CREDIT_HALVO, 2, {250, 200, 0}, {-0.2f, 0.35f}},
    {SLOT_CREDIT_TREMAL, 2, {0, 200, 250}, {-0.3f, -0.5f}},
    // graphics
    {SLOT_CREDIT_PESSA, 3, {200, 0, 250}, {-0.5f, 0.35f}},
    {SLOT_CREDIT_DORLENK, 3, {250, 250, 250}, {0.2f, -0.4f}},
    // music
    {SLOT_CREDIT_MIRT, 4, {100, 250, 100}, {-0.3f, -0.15f}},
};

Rgba colourAt(ViewPoint p) { return shownAt(p.x, p.y); }

// Scene time t, at its rate of 100/147 per millisecond.
float msForTime(float t) { return t * 1.47f; }
constexpr float REVEAL_TIME = 1000.5f;
constexpr float STILL_TIME = 1001.5f;

int shownCount(const SliceStrip& strip) { return std::accumulate(std::begin(strip.shown), std::end(strip.shown), 0); }

class SceneDTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        elapsedMs = msForTime(STILL_TIME);
        textureSlots[SLOT_CREDITS_BACKDROP] = makeSolidTexture(BACKDROP_PICTURE);
        textureSlots[SLOT_CREDITS_FRAME] = makeTexture(4, 1, {FRAME, BLACK, BLACK, BLACK});
        textureSlots[SLOT_CREDITS_FRAME_MASK] = makeTexture(4, 1, {BLACK, WHITE, WHITE, WHITE});
        for (int k = 0; k < 3; ++k) textureSlots[SLOT_TITLE_CODE + k] = makeSolidTexture(TITLE[k]);
        for (const Credit& credit : CREDITS) {
            textureSlots[credit.slot] = makeSolidTexture(credit.colour);
            textureSlots[credit.slot + 1] = makeSolidTexture(BLACK);
        }
        sceneDPersistent = {};
        sceneD.init();
        demoRandReset();
    }

    static void frame(int cue)
    {
        sceneD.cue = cue;
        sceneD.draw();
    }

    static void showAllSlices()
    {
        for (SliceStrip& strip : sceneDPersistent.titleStrips)
            for (int& slice : strip.shown) slice = 1;
    }

    // The generator's first numbers; leaves it back at its start.
    static std::vector<int> firstNumbers(int count)
    {
        std::vector<int> numbers(static_cast<size_t>(count));
        for (int& n : numbers) n = demoRand();
        demoRandReset();
        return numbers;
    }
};

TEST_F(SceneDTest, BeatFrameLightsTheBackdropAndDrawsBarAndTubeButNoStripOrCredit)
{
    showAllSlices();
    elapsedMs = msForTime(REVEAL_TIME);
    const std::vector<int> numbers = firstNumbers(1);
    frame(1);
    savePng(picturePath("scene_d_beat.png"));

    EXPECT_FLOAT_EQ(sceneDPersistent.beatFlash, 1.3f);
    EXPECT_TRUE(sameColour(colourAt(BACKDROP_PROBE), LIT)) << colourAt(BACKDROP_PROBE);
    EXPECT_TRUE(sameColour(colourAt(FRAME_PROBE), FRAME)) << colourAt(FRAME_PROBE);
    EXPECT_TRUE(sameColour(colourAt(BAR_PROBE), {95, 0, 127})) << colourAt(BAR_PROBE);
    EXPECT_TRUE(sameColour(colourAt(RULE_PROBE), {191, 153, 204})) << colourAt(RULE_PROBE);
    EXPECT_TRUE(sameColour(colourAt(STRIP_PROBE), {95, 0, 127})) << "no strip: " << colourAt(STRIP_PROBE);
    for (const Credit& credit : CREDITS)
        EXPECT_TRUE(sameColour(colourAt(credit.probe), LIT))
            << "slot " << credit.slot << ": " << colourAt(credit.probe);
    EXPECT_EQ(demoRand(), numbers[0]) << "a beat frame takes no numbers, even on a reveal frame";

    // The white translucent lines lift the green of the backdrop right of the pictures.
    int tubePixels = 0;
    for (int x = columnOf(0.45f); x < WIDTH; x += 4)
        for (int y = 0; y < HEIGHT; y += 4)
            if (readPixel(x, y).g > 30) ++tubePixels;
    EXPECT_GT(tubePixels, 300);
}

TEST_F(SceneDTest, BeatFlashFadesBackInTwentySixFramesAndRests)
{
    frame(1);
    for (int i = 0; i < 10; ++i) frame(2);
    EXPECT_NEAR(sceneDPersistent.beatFlash, 0.8f, 1e-5f);
    EXPECT_TRUE(sameColour(colourAt(BACKDROP_PROBE), {158, 0, 172})) << colourAt(BACKDROP_PROBE);
    for (int i = 10; i < 26; ++i) frame(2);
    EXPECT_NEAR(sceneDPersistent.beatFlash, 0.0f, 1e-6f);
    EXPECT_TRUE(sameColour(colourAt(BACKDROP_PROBE), UNLIT)) << colourAt(BACKDROP_PROBE);
    EXPECT_TRUE(sameColour(colourAt(FRAME_PROBE), FRAME)) << colourAt(FRAME_PROBE);

    // Single-precision steps leave it a hair above 0, so it takes one more step and rests just below.
    frame(2);
    const float resting = sceneDPersistent.beatFlash;
    EXPECT_LE(resting, 0.0f);
    EXPECT_GT(resting, -0.05f - 1e-6f);
    for (int i = 0; i < 20; ++i) frame(3);
    EXPECT_EQ(sceneDPersistent.beatFlash, resting);
    EXPECT_TRUE(sameColour(colourAt(BACKDROP_PROBE), UNLIT)) << colourAt(BACKDROP_PROBE);
    frame(1);
    EXPECT_FLOAT_EQ(sceneDPersistent.beatFlash, 1.3f);
}

// Each section shows its own strip and its own people; each picture takes two numbers.
TEST_F(SceneDTest, SectionShowsItsStripAndItsCreditPictures)
{
    showAllSlices();
    const std::vector<int> numbers = firstNumbers(5);
    for (int cue = 2; cue <= 4; ++cue) {
        SCOPED_TRACE(testing::Message() << "cue " << cue);
        frame(cue);
        savePng(picturePath("scene_d_section" + std::to_string(cue) + ".png"));
        const Rgb strip = {BAR_UNLIT.r, TITLE[cue - 2].g, BAR_UNLIT.b};
        EXPECT_TRUE(sameColour(colourAt(STRIP_PROBE), strip)) << colourAt(STRIP_PROBE);
        EXPECT_TRUE(sameColour(colourAt(BAR_PROBE), BAR_UNLIT)) << colourAt(BAR_PROBE);
        int pictures = 0;
        for (const Credit& credit : CREDITS) {
            const bool shows = sameColour(colourAt(credit.probe), credit.colour);
            EXPECT_EQ(shows, credit.cue == cue) << "slot " << credit.slot << ": " << colourAt(credit.probe);
            if (credit.cue == cue) ++pictures;
        }
        if (cue == 4) {
            // Shrunk to 0.8, jitter included: the right edge lies between 0.02 and 0.036.
            EXPECT_TRUE(sameColour(shownAt(0.015f, -0.15f), CREDITS[4].colour)) << shownAt(0.015f, -0.15f);
            EXPECT_TRUE(sameColour(shownAt(0.045f, -0.15f), UNLIT)) << shownAt(0.045f, -0.15f);
        }
        EXPECT_EQ(demoRand(), numbers[size_t(2 * pictures)]) << "two numbers per picture";
        demoRandReset();
    }
}

// A quad edge at window coordinate `edge` first leaves (or first covers)
// the pixel whose centre lies past it.
void expectEdgeAt(float edge, int firstPixelPast, const char* what)
{
    EXPECT_GT(edge, float(firstPixelPast) - 0.51f) << what;
    EXPECT_LT(edge, float(firstPixelPast) + 0.51f) << what;
}

int firstColumnShowing(Rgb colour, int row, int from)
{
    for (int x = from; x < GlTest::WIDTH; ++x)
        if (sameColour(GlTest::readPixel(x, row), colour)) return x;
    return -1;
}

int firstRowShowing(Rgb colour, int column, int from)
{
    for (int y = from; y < GlTest::HEIGHT; ++y)
        if (sameColour(GlTest::readPixel(column, y), colour)) return y;
    return -1;
}

int firstRowNotShowing(Rgb colour, int column, int from)
{
    for (int y = from; y < GlTest::HEIGHT; ++y)
        if (!sameColour(GlTest::readPixel(column, y), colour)) return y;
    return -1;
}

float windowX(float x) { return (x * 0.75f + 1) * GlTest::WIDTH / 2; }
float windowY(float y) { return (y + 1) * GlTest::HEIGHT / 2; }

TEST_F(SceneDTest, ShakeTakesXThenYWithinTheJitterRange)
{
    const std::vector<int> numbers = firstNumbers(2);
    ShakyLayer picture;
    picture.setup(SLOT_CREDIT_PESSA);
    picture.shake();
    EXPECT_FLOAT_EQ(picture.offsetX, float(numbers[0] % 1000) * 0.00002f);
    EXPECT_FLOAT_EQ(picture.offsetY, float(numbers[1] % 1000) * 0.00002f);
    EXPECT_EQ(picture.layer.imageSlot, SLOT_CREDIT_PESSA);
    EXPECT_EQ(picture.layer.maskSlot, SLOT_CREDIT_PESSA + 1);

    float low = 1, high = -1;
    for (int i = 0; i < 5000; ++i) {
        picture.shake();
        low = std::min({low, picture.offsetX, picture.offsetY});
        high = std::max({high, picture.offsetX, picture.offsetY});
    }
    EXPECT_EQ(low, 0.0f);
    EXPECT_FLOAT_EQ(high, 0.01998f);
}

// On a reveal frame of section 2 the strip picks first, then each picture
// takes x and y in table order; the pictures' edges show where each number went.
TEST_F(SceneDTest, JitterComesFromTheGeneratorAfterTheStripPicturesInTableOrder)
{
    const std::vector<int> numbers = firstNumbers(1 + 4 * 5 + 1);
    const auto offset = [&](size_t index) { return float(numbers[index] % 1000) * 0.00002f; };
    const Rgb halvo = CREDITS[0].colour;
    const Rgb tremal = CREDITS[1].colour;
    size_t next = 0;
    const float times[5] = {REVEAL_TIME, 1001.5f, 1002.5f, 1003.5f, 1005.5f};
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        elapsedMs = msForTime(times[f]);
        frame(2);
        if (f == 0) {
            EXPECT_EQ(sceneDPersistent.titleStrips[0].shown[numbers[0] % 30], 1);
            EXPECT_EQ(shownCount(sceneDPersistent.titleStrips[0]), 1);
            next = 1;
        }
        // Halvo at (0, 0.2), tremal at (-0.3, -0.4), each 0.8 wide and high.
        expectEdgeAt(windowX(-0.4f + offset(next)), firstColumnShowing(halvo, rowOf(0.35f), columnOf(-0.45f)),
                     "halvo's left edge");
        expectEdgeAt(windowY(0.6f + offset(next + 1)), firstRowNotShowing(halvo, columnOf(-0.2f), rowOf(0.55f)),
                     "halvo's top edge");
        expectEdgeAt(windowX(-0.7f + offset(next + 2)), firstColumnShowing(tremal, rowOf(-0.5f), columnOf(-0.75f)),
                     "tremal's left edge");
        expectEdgeAt(windowY(-0.8f + offset(next + 3)), firstRowShowing(tremal, columnOf(-0.3f), rowOf(-0.85f)),
                     "tremal's bottom edge");
        next += 4;
    }
    EXPECT_EQ(demoRand(), numbers[next]);
}

TEST_F(SceneDTest, SliceRevealedOnlyWhenTheWholeTimeIsAMultipleOfFourAndOnlyInItsSection)
{
    struct Case {
        float time;
        int cue;
        int grown;  // the strip that gains a slice, or -1
    };
    const Case cases[] = {
        {0.5f, 2, 0},     {3.5f, 2, -1},   {1000.5f, 2, 0}, {1001.5f, 2, -1}, {1002.5f, 2, -1},
        {1003.9f, 2, -1}, {1004.1f, 2, 0}, {1000.5f, 3, 1}, {1000.5f, 4, 2},  {1000.5f, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << ", cue " << c.cue);
        sceneDPersistent = {};
        elapsedMs = msForTime(c.time);
        frame(c.cue);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(shownCount(sceneDPersistent.titleStrips[k]), k == c.grown ? 1 : 0) << k;
    }
}

TEST_F(SceneDTest, StripFillsASliceAtATimeAndThenStopsChanging)
{
    elapsedMs = msForTime(REVEAL_TIME);
    const SliceStrip& strip = sceneDPersistent.titleStrips[0];
    int frames = 0;
    for (int before = 0; before < STRIP_SLICES && frames < 1000; ++frames) {
        frame(2);
        const int after = shownCount(strip);
        EXPECT_TRUE(after == before || after == before + 1) << before << " -> " << after;
        before = after;
    }
    ASSERT_EQ(shownCount(strip), STRIP_SLICES) << "after " << frames << " reveal frames";

    // A full strip spends all 30 picks and changes nothing; the pictures take their 4 after them.
    demoRandReset();
    const std::vector<int> numbers = firstNumbers(35);
    frame(2);
    EXPECT_EQ(shownCount(strip), STRIP_SLICES);
    EXPECT_EQ(demoRand(), numbers[34]);
}

TEST_F(SceneDTest, RevealSkipsPicksThatHitVisibleSlices)
{
    const std::vector<int> numbers = firstNumbers(3);
    ASSERT_NE(numbers[0] % 30, numbers[1] % 30);
    SliceStrip strip = {};
    strip.shown[numbers[0] % 30] = 1;
    strip.revealSlice();
    EXPECT_EQ(strip.shown[numbers[1] % 30], 1);
    EXPECT_EQ(shownCount(strip), 2);
    EXPECT_EQ(demoRand(), numbers[2]);
}

// Slice i is band i of 30 of both the strip and its picture, counted from the bottom.
TEST_F(SceneDTest, EachVisibleSliceShowsItsOwnBandOfThePicture)
{
    std::vector<Rgb> bands;
    for (int i = 0; i < STRIP_SLICES; ++i) bands.push_back({0, uint8_t(8 * i + 8), 0});
    textureSlots[SLOT_TITLE_CODE] = makeTexture(1, STRIP_SLICES, bands);
    SliceStrip& strip = sceneDPersistent.titleStrips[0];
    for (int i = 0; i < STRIP_SLICES; i += 2) strip.shown[i] = 1;
    frame(2);
    savePng(picturePath("scene_d_slices.png"));

    for (int i = 0; i < STRIP_SLICES; ++i) {
        const float middle = 0.63f + (float(i) + 0.5f) * 0.2f / 30;
        const int green = strip.shown[i] == 1 ? 8 * i + 8 : 0;
        EXPECT_TRUE(sameColour(shownAt(-0.4f, middle), {BAR_UNLIT.r, uint8_t(green), BAR_UNLIT.b}))
            << "slice " << i << ": " << shownAt(-0.4f, middle);
    }
    // The strip ends 0.82666665 to the right of -0.9.
    const float row = 0.63f + 0.5f * 0.2f / 30;
    EXPECT_EQ(shownAt(-0.085f, row).g, 8);
    EXPECT_EQ(shownAt(-0.06f, row).g, 0);
}

TEST_F(SceneDTest, TubeWavesItsRingsWithAnglesInRadiansAndKeepsItsDepths)
{
    static WireTube tube = {};
    tube.initDepths();
    tube.wave(0.5f);
    // Computed apart, in double precision: r = sin(i / 3 + 0.5) * 0.2 + 0.3,
    // x = r sin(12 j) + 0.5, y = r cos(12 j), z = i / 30.
    struct Expected {
        int point, ring;
        TubePoint at;
    };
    const Expected expected[] = {
        {0, 0, {0.5f, 0.39588511f, 0}},
        {1, 0, {0.28757877f, 0.33406922f, 0}},
        {7, 13, {0.57439020f, -0.06899584f, 0.43333333f}},
        {3, 20, {0.04914678f, -0.05817107f, 0.66666667f}},
        {29, 29, {0.60830950f, -0.12429439f, 0.96666667f}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << "point " << e.point << ", ring " << e.ring);
        const TubePoint& p = tube.grid[e.point][e.ring];
        EXPECT_NEAR(p.x, e.at.x, 1e-5f);
        EXPECT_NEAR(p.y, e.at.y, 1e-5f);
        EXPECT_NEAR(p.z, e.at.z, 1e-6f);
    }
    EXPECT_EQ(tube.grid[30][0].x, 0.0f) << "only 30 x 30 of the grid is used";
    EXPECT_EQ(tube.grid[0][30].z, 0.0f);
}

TEST_F(SceneDTest, SceneSetsTheTubesDepthsOnceAndWavesItWithTheSceneTime)
{
    frame(2);
    EXPECT_EQ(sceneDPersistent.tubeReady, 1);
    static WireTube expected = {};
    expected.initDepths();
    expected.wave(float(sceneD.time * 0.01));
    for (int j = 0; j < 30; j += 7)
        for (int i = 0; i < 30; i += 5) {
            EXPECT_EQ(sceneDPersistent.tube.grid[j][i].x, expected.grid[j][i].x);
            EXPECT_EQ(sceneDPersistent.tube.grid[j][i].z, expected.grid[j][i].z);
        }
    sceneDPersistent.tube.grid[4][4].z = 7;
    frame(2);
    EXPECT_EQ(sceneDPersistent.tube.grid[4][4].z, 7) << "depths are set only once";
}

// The mesh as GL sees it: every point joined to the next point of its ring
// and to the same point of the next ring, except from the last ones.
TEST_F(SceneDTest, TubeLinesJoinNeighboursAndLeaveTheLastRingAndPointOpen)
{
    static WireTube tube = {};
    constexpr float SPACING = 0.04f;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 30; ++i) tube.grid[j][i] = {float(j) * SPACING - 0.6f, float(i) * SPACING - 0.6f, 0};
    setProjection(PROJECTION_ORTHO, WIDTH, HEIGHT);
    glTranslatef(0, 0, -2);
    std::vector<GLfloat> feedback(100000);
    glFeedbackBuffer(GLsizei(feedback.size()), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    tube.drawLines();
    const int values = glRenderMode(GL_RENDER);
    ASSERT_GT(values, 0);

    using Point = std::pair<int, int>;  // (point, ring)
    const auto gridPoint = [&](size_t at) {
        const float x = (feedback[at] / (WIDTH / 2.0f) - 1) / 0.75f;
        const float y = feedback[at + 1] / (HEIGHT / 2.0f) - 1;
        return Point{int(std::lround((x + 0.6f) / SPACING)), int(std::lround((y + 0.6f) / SPACING))};
    };
    std::vector<std::pair<Point, Point>> drawn;
    for (size_t at = 0; at < size_t(values);) {
        const GLfloat token = feedback[at];
        ASSERT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) << token;
        drawn.push_back({gridPoint(at + 1), gridPoint(at + 3)});
        at += 5;
    }
    std::vector<std::pair<Point, Point>> expected;
    for (int j = 0; j < 29; ++j)
        for (int i = 0; i < 29; ++i) {
            expected.push_back({{j, i}, {j + 1, i}});
            expected.push_back({{j, i}, {j, i + 1}});
        }
    EXPECT_EQ(drawn, expected);
}

}  // namespace
