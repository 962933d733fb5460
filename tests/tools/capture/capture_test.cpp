// The capture tool as a user runs it, on the generated data.
#include "png_picture.h"
#include "process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string RUN_DIR = DEMO_RUN_DIR;
const std::string FRAMES_DIR = DEMO_SOURCE_DIR "/tests/fixtures/frames";
const std::string CAPTURE = RUN_DIR + "/capture";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class Capture : public ::testing::Test {
protected:
    fs::path work;

    void SetUp() override
    {
        if (!fs::exists(RUN_DIR + "/data.dat")) GTEST_SKIP() << "no generated data in " << RUN_DIR;
        work = fs::temp_directory_path() / ("capture-test-" + std::to_string(getpid()));
        fs::create_directories(work);
    }
    void TearDown() override
    {
        if (!work.empty()) fs::remove_all(work);
    }

    int capture(const std::vector<std::string>& args, long* peakMemoryKb = nullptr)
    {
        std::vector<std::string> argv = {CAPTURE, "--data", RUN_DIR};
        argv.insert(argv.end(), args.begin(), args.end());
        Process process;
        if (!process.start(argv, {"SDL_VIDEODRIVER=offscreen"}, work.string())) return -1;
        const int status = process.wait(240);
        if (status != 0) ADD_FAILURE() << process.stderrText();
        if (peakMemoryKb) *peakMemoryKb = process.peakMemoryKb;
        return status;
    }

    // Small frames of a stretch of the demo into work/dir.
    int captureSmallFrames(const std::string& fps, const std::string& from, const std::string& to,
                           const std::string& dir)
    {
        return capture(
            {"--fps", fps, "--size", "160x120", "--from", from, "--to", to, "--frames", (work / dir).string()});
    }
};

}  // namespace

TEST_F(Capture, SameInputGivesTheSameBytes)
{
    ASSERT_EQ(captureSmallFrames("10", "1000", "1300", "a"), 0);
    ASSERT_EQ(captureSmallFrames("10", "1000", "1300", "b"), 0);
    for (int frame = 10; frame <= 13; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", frame);
        ASSERT_TRUE(fs::exists(work / "a" / name)) << name;
        EXPECT_EQ(readFile(work / "a" / name), readFile(work / "b" / name)) << name;
    }
    EXPECT_FALSE(fs::exists(work / "a" / "frame-000009.png"));
    EXPECT_FALSE(fs::exists(work / "a" / "frame-000014.png"));
}

// Scene A's particles step on every frame from 18.5 s on: a range that starts
// later must still have stepped them through the frames it does not write.
TEST_F(Capture, ARangeStartingMidSceneEqualsTheSameFramesOfALongerRun)
{
    ASSERT_EQ(captureSmallFrames("10", "21000", "21200", "late"), 0);
    ASSERT_EQ(captureSmallFrames("10", "18000", "21200", "early"), 0);
    for (const char* name : {"frame-000210.png", "frame-000211.png", "frame-000212.png"})
        EXPECT_EQ(readFile(work / "late" / name), readFile(work / "early" / name)) << name;
}

// Frames before a range are stepped at a small size; at 200 frames/s the
// range's first frame falls on the seam of scenes A and B, draws nothing and
// shows the frame before it, which must therefore have been drawn in full.
TEST_F(Capture, AFrameOnTheSeamOfTwoScenesShowsTheFrameBeforeIt)
{
    ASSERT_EQ(captureSmallFrames("200", "29535", "29535", "seam"), 0);
    ASSERT_EQ(captureSmallFrames("200", "29530", "29535", "before"), 0);
    const char* seam = "frame-005907.png";  // 29535 ms
    ASSERT_TRUE(fs::exists(work / "seam" / seam));
    const std::string shown = readFile(work / "seam" / seam);
    EXPECT_TRUE(shown == readFile(work / "before" / "frame-005906.png")) << "not the frame before it";
    EXPECT_TRUE(shown == readFile(work / "before" / seam)) << "not the frame a longer run shows";
}

// The 3000 frames stepped through before a late range are each completed as
// they are stepped, not queued for the first frame that is read back.
TEST_F(Capture, ALateRangeRunsInTheMemoryOfAnEarlyOne)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "peak memory under AddressSanitizer follows its quarantine of freed blocks, not the program";
#endif
    long early = 0, late = 0;
    ASSERT_EQ(capture({"--fps", "30", "--size", "320x240", "--from", "0", "--to", "100", "--frames",
                       (work / "early").string()},
                      &early),
              0);
    ASSERT_EQ(capture({"--fps", "30", "--size", "320x240", "--from", "100000", "--to", "100100", "--frames",
                       (work / "late").string()},
                      &late),
              0);
    EXPECT_LT(std::labs(late - early), 50 * 1024)
        << "peak memory: " << early / 1024 << " MB from 0 s, " << late / 1024 << " MB from 100 s";
}

// Drawing may be made cheaper, never different: against frames of every scene
// as the demo drew them before, a frame may differ only by rounding, at most
// 2/255 in a channel on at most 0.1 % of its pixels.
TEST_F(Capture, EveryScenesFramesAreTheOnesDrawnBefore)
{
    ASSERT_EQ(capture({"--fps", "10", "--size", "400x300", "--from", "5000", "--frames", (work / "now").string()}), 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(FRAMES_DIR)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const RgbPicture before = readPng(entry.path().string());
        const RgbPicture now = readPng((work / "now" / entry.path().filename()).string());
        ASSERT_EQ(now.width, before.width);
        ASSERT_EQ(now.height, before.height);
        size_t differing = 0;
        int largest = 0;
        for (size_t i = 0; i < now.rgb.size(); i += 3) {
            int worst = 0;
            for (size_t c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(now.rgb[i + c]) - int(before.rgb[i + c])));
            differing += worst > 0;
            largest = std::max(largest, worst);
        }
        EXPECT_LE(largest, 2);
        EXPECT_LE(double(differing), 0.001 * double(now.width) * now.height) << differing << " pixels differ";
        ++compared;
    }
    EXPECT_EQ(compared, 15);
}

TEST_F(Capture, MakesAVideoWithTheMusic)
{
    const fs::path video = work / "demo.mp4";
    ASSERT_EQ(capture({"--fps", "30", "--size", "320x240", "--to", "3000", "--video", video.string()}), 0);
    const fs::path probe = work / "probe.txt";
    const std::string command =
        "ffprobe -v error -count_frames -show_entries stream=codec_name,nb_read_frames "
        "-show_entries format=duration -of default=noprint_wrappers=1 '" +
        video.string() + "' > '" + probe.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string info = readFile(probe);
    EXPECT_NE(info.find("codec_name=h264"), std::string::npos) << info;
    EXPECT_NE(info.find("codec_name=aac"), std::string::npos) << info;
    EXPECT_NE(info.find("nb_read_frames=91"), std::string::npos) << "frames 0..90 are 0..3000 ms\n" << info;
    const size_t at = info.find("duration=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::stod(info.substr(at + 9)), 3.03, 0.1) << info;
}

// ffmpeg gives up on a place it cannot write and closes its input while
// capture still has frames for it.
TEST_F(Capture, AVideoThatCannotBeWrittenIsReportedAsFfmpegsFailure)
{
    Process process;
    ASSERT_TRUE(process.start({CAPTURE, "--data", RUN_DIR, "--fps", "30", "--size", "320x240", "--to", "3000",
                               "--video", "/nonexistent/demo.mp4"},
                              {"SDL_VIDEODRIVER=offscreen"}, work.string()));
    EXPECT_EQ(process.wait(120), 1) << "a signal gives -2";
    EXPECT_NE(process.stderrText().find("capture: ffmpeg failed"), std::string::npos) << process.stderrText();
}

TEST(CaptureCommandLine, RefusesWhatItCannotDo)
{
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--size", "800x500", "--frames", "x"}, "4:3"},
        {{"--frames", "x", "--video", "y.mp4"}, "either"},
        {{"--fps", "0", "--frames", "x"}, "bad value"},
        {{"--data", "/nonexistent", "--frames", "x"}, "no demo data"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {CAPTURE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Process process;
        ASSERT_TRUE(process.start(argv, {}, "/tmp"));
        EXPECT_NE(process.wait(30), 0);
        EXPECT_NE(process.stderrText().find(c.says), std::string::npos) << process.stderrText();
    }
}
