// The generated pictures: the names the texture table asks for, decodable by
// the demo's image library, clean masks, and the same bytes on every run.
#include "kit/picture_table.h"
#include "picture_set.h"

#include <IL/il.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using pictures::Picture;

constexpr size_t NAME_COUNT = PICTURE_COUNT;

// A mask's name ends in "_mask.jpg"; the picture it belongs to sits in the slot just before it.
bool isMask(const std::string& name) { return name.ends_with("_mask.jpg"); }

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Decodes as the demo does: ilLoadL with the type forced to JPEG.
bool decode(const std::vector<uint8_t>& bytes, Decoded& out)
{
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    const bool loaded = ilLoadL(IL_JPG, bytes.data(), static_cast<ILuint>(bytes.size())) == IL_TRUE;
    if (loaded) {
        out.width = ilGetInteger(IL_IMAGE_WIDTH);
        out.height = ilGetInteger(IL_IMAGE_HEIGHT);
        // Sized for width × height × 3 bytes, because ilCopyPixels converts into tightly packed
        // RGB bytes.
        out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
        ilCopyPixels(0, 0, 0, out.width, out.height, 1, IL_RGB, IL_UNSIGNED_BYTE, out.rgb.data());
    }
    // The image is deleted whether or not it loaded, so each call leaves no IL image behind.
    ilDeleteImages(1, &image);
    return loaded;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Runs the generator into a fresh folder, removed again at the end of the test.
class GeneratedFolder {
public:
    // The process id in the folder name keeps test processes running side by side apart;
    // remove_all clears anything left by an earlier run with the same id.
    GeneratedFolder()
        : path_(std::filesystem::temp_directory_path() / ("make_pictures_test_" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path_);
        // The single quotes make the shell pass the folder path as one argument, even if it holds
        // spaces.
        const std::string command = std::string(MAKE_PICTURES) + " '" + path_.string() + "'";
        // std::system gives back the raw wait status; only 0 counts as success.
        exitStatus_ = std::system(command.c_str());
    }
    // Runs even when assertions fail, so no generated folder is left behind.
    ~GeneratedFolder() { std::filesystem::remove_all(path_); }

    int exitStatus() const { return exitStatus_; }
    std::vector<uint8_t> file(const std::string& name) const { return readFile(path_ / name); }
    size_t fileCount() const
    {
        // Counts the entries of the folder; the directory iterator throws if the folder does not
        // exist.
        return std::distance(std::filesystem::directory_iterator(path_), std::filesystem::directory_iterator());
    }

private:
    std::filesystem::path path_;
    int exitStatus_;
};

void expectEveryPictureDecodesAtAPowerOfTwoSize(const GeneratedFolder& folder)
{
    // n & (n − 1) clears the lowest set bit, which leaves zero only for a power of two: 256 & 255
    // = 0, but 384 & 383 = 256.
    auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    for (const char* name : PICTURE_MEMBERS) {
        Decoded picture;
        ASSERT_TRUE(decode(folder.file(name), picture)) << name;
        EXPECT_TRUE(powerOfTwo(picture.width) && powerOfTwo(picture.height))
            << name << " is " << picture.width << "x" << picture.height;
    }
}

// A mask multiplies the background: it must be black or white (grey only on
// its edges), and its image must be black wherever the mask keeps the background.
void expectMasksBlackAndWhiteHidingNothingOfTheirImage(const GeneratedFolder& folder)
{
    // Starts at slot 1 because a mask pairs with the picture in slot − 1.
    for (size_t slot = 1; slot < NAME_COUNT; ++slot) {
        if (!isMask(PICTURE_MEMBERS[slot])) continue;
        SCOPED_TRACE(PICTURE_MEMBERS[slot]);
        Decoded mask, image;
        ASSERT_TRUE(decode(folder.file(PICTURE_MEMBERS[slot]), mask));
        ASSERT_TRUE(decode(folder.file(PICTURE_MEMBERS[slot - 1]), image));
        ASSERT_EQ(mask.rgb.size(), image.rgb.size());

        size_t black = 0, white = 0, coloured = 0, litUnderWhite = 0, underWhite = 0;
        int brightestUnderWhite = 0;
        const size_t pixels = mask.rgb.size() / 3;
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* m = &mask.rgb[i * 3];
            // A pixel whose channels differ by more than 6 counts as coloured, one with every
            // channel below 24 counts as black, and one with every channel above 231 counts as
            // white.
            const int low = std::min({m[0], m[1], m[2]}), high = std::max({m[0], m[1], m[2]});
            coloured += high - low > 6;
            black += high < 24;
            white += low > 231;
            // A stricter threshold, above 250, marks where the mask keeps the background. The
            // picture there may have no channel brighter than 12.
            if (low > 250) {
                const uint8_t* p = &image.rgb[i * 3];
                const int brightest = std::max({p[0], p[1], p[2]});
                ++underWhite;
                litUnderWhite += brightest > 12;
                brightestUnderWhite = std::max(brightestUnderWhite, brightest);
            }
        }
        EXPECT_EQ(coloured, 0u);
        EXPECT_GT(black, pixels / 20) << "the image shows nowhere";
        EXPECT_GT(white, pixels / 20) << "the background shows nowhere";
        EXPECT_GT(black + white, pixels * 95 / 100) << "too much grey";
        // At most one lit pixel in 500 under white: with 10000 such pixels, 20 are allowed.
        EXPECT_LT(litUnderWhite, underWhite / 500 + 1) << "image lit where the mask keeps the background";
        EXPECT_LT(brightestUnderWhite, 48);
    }
}

// One run of the generator serves all checks of its output: a run takes seconds.
TEST(PicturesTest, WritesTheTextureTableAsJpegsTheImageLibraryReadsWithCleanMasks)
{
    const GeneratedFolder folder;
    ASSERT_EQ(folder.exitStatus(), 0);
    EXPECT_EQ(folder.fileCount(), NAME_COUNT);
    // The image library must be set up before any decode call.
    ilInit();
    expectEveryPictureDecodesAtAPowerOfTwoSize(folder);
    expectMasksBlackAndWhiteHidingNothingOfTheirImage(folder);
}

TEST(PicturesTest, SameNamesAndBytesInAnotherRun)
{
    const GeneratedFolder folder;
    ASSERT_EQ(folder.exitStatus(), 0);
    // The in-process build must give the same names, in table order, and byte-identical JPEGs to
    // the generator run in its own process.
    const std::vector<Picture> inProcess = pictures::makePictures();
    ASSERT_EQ(inProcess.size(), NAME_COUNT);
    for (size_t slot = 0; slot < NAME_COUNT; ++slot) {
        EXPECT_EQ(inProcess[slot].name, PICTURE_MEMBERS[slot]) << "slot " << slot;
        EXPECT_TRUE(folder.file(PICTURE_MEMBERS[slot]) == inProcess[slot].jpeg) << PICTURE_MEMBERS[slot] << " differs";
    }
}

}  // namespace
