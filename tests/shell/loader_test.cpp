#include "gl_test.h"
#include "jpeg_crafting.h"
#include "test_pictures.h"

#include "kit/globals.h"
#include "kit/layer.h"
#include "shell/texture_loader.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A stand-in archive: member name -> bytes. Members not in it fail to extract.
std::map<std::string, std::vector<unsigned char>> fakeArchive;
std::vector<std::string> extractedMembers;

int extractFromFakeArchive(unsigned char** outBuffer, uint32_t* outSize, const char* memberName,
                           const char* archiveName, const char* password)
{
    extractedMembers.push_back(memberName);
    *outBuffer = nullptr;
    *outSize = 0;
    const auto member = fakeArchive.find(memberName);
    if (std::strcmp(archiveName, "data.dat") != 0 || std::strcmp(password, "vyr") != 0 || member == fakeArchive.end())
        return 0;
    *outSize = uint32_t(member->second.size());
    *outBuffer = static_cast<unsigned char*>(std::malloc(member->second.size()));
    std::memcpy(*outBuffer, member->second.data(), member->second.size());
    return 1;
}

// Picture k is one colour that tells it apart from its neighbours.
Rgb pictureColour(int k) { return {uint8_t(40 + 4 * k), uint8_t(220 - 4 * k), uint8_t(k % 2 ? 200 : 60)}; }

constexpr Rgb BAR = {144, 191, 90};
constexpr Rgb BAR_FRAME = {179, 179, 179};

class LoaderTest : public GlTest {
protected:
    void SetUp() override
    {
        screenWidth = WIDTH;
        screenHeight = HEIGHT;
        clearTextureSlots();
        fakeArchive.clear();
        extractedMembers.clear();
        for (int k = 0; k < PICTURE_COUNT; ++k) fakeArchive[PICTURE_MEMBERS[k]] = encodeJpeg(16, 8, pictureColour(k));
        textureLoader.extract = extractFromFakeArchive;
    }

    void TearDown() override
    {
        // The loader keeps its buffers for the whole run; a test run starts it again.
        for (PictureBuffer& picture : textureLoader.pictures) {
            std::free(picture.data);
            picture = {nullptr, 0};
        }
    }

    // The colour a slot's texture shows, drawn over the whole view.
    static Rgba shownColour(int slot)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        setProjection(PROJECTION_ORTHO, WIDTH, HEIGHT);
        glTranslatef(0, 0, -1);
        Layer layer;
        layer.setDefaults();
        layer.imageSlot = slot;
        layer.draw();
        return readPixel(400, 300);
    }

    // The first and last column of the bar's middle row that show the bar colour.
    static std::pair<int, int> barExtent()
    {
        int first = -1, last = -1;
        for (int x = 0; x < WIDTH; ++x)
            if (sameColour(readPixel(x, 150), BAR, 3)) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

TEST_F(LoaderTest, TakesExactlyOneHundredStepsAndLoadsEveryPictureInSlotOrder)
{
    textureLoader.start();
    for (int n = 0; n < LOADING_STEP_COUNT; ++n) {
        SCOPED_TRACE(testing::Message() << "step " << n);
        ASSERT_EQ(textureLoader.done, 0);
        textureLoader.step();
        ASSERT_EQ(textureLoader.stepCount, n + 1);
        const int picturesExtracted = n < 88 ? n / 2 + 1 : PICTURE_COUNT;
        const int picturesDecoded = n < 88 ? (n + 1) / 2 : PICTURE_COUNT;
        ASSERT_EQ(int(extractedMembers.size()), picturesExtracted);
        EXPECT_EQ(extractedMembers.back(), PICTURE_MEMBERS[picturesExtracted - 1]);
        for (int k = 0; k < PICTURE_COUNT; ++k) EXPECT_EQ(textureSlots[k] != 0, k < picturesDecoded) << "slot " << k;
    }
    EXPECT_EQ(textureLoader.done, 1);
    for (int k = PICTURE_COUNT; k < TEXTURE_SLOT_COUNT; ++k) EXPECT_EQ(textureSlots[k], 0u) << "slot " << k;
    for (int k : {0, 1, 28, 43}) {
        EXPECT_TRUE(sameColour(shownColour(k), pictureColour(k), 4)) << "slot " << k;
    }
}

// A member that is missing or does not decode still costs its two steps and
// leaves its slot at 0 (drawn untextured), while the others load.
TEST_F(LoaderTest, MissingOrBrokenPictureLeavesOnlyItsOwnSlotEmpty)
{
    fakeArchive.erase("dancewm.jpg");                                                         // slot 29
    fakeArchive["gfx.jpg"] = {0xFF, 0xD8, 'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};  // slot 17
    textureLoader.start();
    while (textureLoader.done != 1) textureLoader.step();
    EXPECT_EQ(textureLoader.stepCount, LOADING_STEP_COUNT);
    ASSERT_EQ(extractedMembers.size(), size_t(PICTURE_COUNT));
    EXPECT_EQ(extractedMembers[29], "dancewm.jpg");
    EXPECT_EQ(textureLoader.pictures[29].data, nullptr);
    EXPECT_EQ(textureLoader.pictures[29].size, 0u);
    EXPECT_EQ(textureSlots[29], 0u);
    EXPECT_EQ(textureSlots[17], 0u);
    for (int k = 0; k < PICTURE_COUNT; ++k)
        if (k != 17 && k != 29) {
            EXPECT_NE(textureSlots[k], 0u) << "slot " << k;
        }
    EXPECT_TRUE(sameColour(shownColour(29), WHITE));
    EXPECT_TRUE(sameColour(shownColour(17), WHITE));
}

// Pictures whose headers would have the decoder allocate gigabytes or run
// over the picture without end are refused before decoding, like a broken one.
// The loader makes the textures itself from the decoded rows: a picture's
// first rows are its top, and a one-channel picture shows as grey.
TEST_F(LoaderTest, PicturesShowTheRightWayUpInColourOrGrey)
{
    struct Case {
        const char* name;
        bool grey;
        Rgb upper, lower;
    };
    const Case cases[] = {{"colour", false, RED, BLUE}, {"grey", true, {200, 200, 200}, {40, 40, 40}}};
    for (const Case& c : cases) {
        const std::vector<unsigned char> jpeg = encodeJpeg(64, 64, c.upper, c.lower, c.grey);
        loadTextureFromMemory(jpeg.data(), uint32_t(jpeg.size()), 0);
        ASSERT_NE(textureSlots[0], 0u) << c.name;
        shownColour(0);
        EXPECT_TRUE(sameColour(readPixel(400, HEIGHT - 20), c.upper, 4)) << c.name << readPixel(400, HEIGHT - 20);
        EXPECT_TRUE(sameColour(readPixel(400, 20), c.lower, 4)) << c.name << readPixel(400, 20);
        clearTextureSlots();
    }
}

TEST_F(LoaderTest, PictureDeclaringMoreThanATextureCanHoldIsRefusedBeforeDecoding)
{
    const std::vector<unsigned char> sound = fakeArchive["gfx.jpg"];
    fakeArchive["gfx.jpg"] = withDeclaredSize(sound, 65500, 65500);  // slot 17: 4 GB decoded
    fakeArchive["mzk.jpg"] = withDeclaredSize(sound, 16384, 16384);  // slot 18: each side fits, the area does not
    fakeArchive["dancewm.jpg"] = withScans(sound, 5000);             // slot 29
    textureLoader.start();
    while (textureLoader.done != 1) textureLoader.step();
    for (int k = 0; k < PICTURE_COUNT; ++k) EXPECT_EQ(textureSlots[k] != 0, k != 17 && k != 18 && k != 29) << k;
    EXPECT_TRUE(sameColour(shownColour(17), WHITE));
}

TEST_F(LoaderTest, LoadingScreenShowsTheLogoAndAGrowingFramedBar)
{
    textureLoader.start();
    textureLoader.step();
    textureLoader.drawLoadingScreen();
    savePng(picturePath("loading_first_frame.png"));
    // Slot 0 is only decoded on the second step: the logo is a white square.
    EXPECT_TRUE(sameColour(readPixel(301, 246), WHITE)) << readPixel(301, 246);
    EXPECT_TRUE(sameColour(readPixel(301, 420), BLACK)) << readPixel(301, 420);
    // x = -0.6 .. -0.588 at z = -1 is pixels 220 to 223.6.
    EXPECT_EQ(barExtent(), std::make_pair(220, 223));
    // The frame runs at x = +-0.61, y = -0.5 +- 0.019: pixels 217 / 583 and 144 / 156.
    EXPECT_TRUE(sameColour(readPixel(400, 144), BAR_FRAME, 3) || sameColour(readPixel(400, 145), BAR_FRAME, 3));
    EXPECT_TRUE(sameColour(readPixel(400, 155), BAR_FRAME, 3) || sameColour(readPixel(400, 156), BAR_FRAME, 3));
    EXPECT_TRUE(sameColour(readPixel(217, 150), BAR_FRAME, 3) || sameColour(readPixel(216, 150), BAR_FRAME, 3));
    EXPECT_TRUE(sameColour(readPixel(400, 150), BLACK)) << readPixel(400, 150);

    while (textureLoader.done != 1) textureLoader.step();
    textureLoader.drawLoadingScreen();
    savePng(picturePath("loading_last_frame.png"));
    EXPECT_TRUE(sameColour(readPixel(301, 246), pictureColour(0), 4)) << readPixel(301, 246);
    EXPECT_EQ(barExtent(), std::make_pair(220, 579));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
