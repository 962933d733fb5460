// The run folder as the build lays it out: every member the demo asks for comes
// out of its archive with the demo's password and decodes, both scene files load,
// and running the generators and the packer again gives the same bytes.
#include "extractor/extractor.h"
#include "kit/picture_table.h"

#include <IL/il.h>
#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/node.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder the build fills. Each test below skips while the files it needs are absent.
const fs::path RUN_DIR = DEMO_RUN_DIR;

struct Member {
    std::vector<unsigned char> bytes;
    bool found = false;
};

// found is true only when extractMember returns 1. Any buffer it hands back is copied and then
// released with std::free, whether or not the member was found.
Member extract(const char* name, const fs::path& archive)
{
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    Member member;
    member.found = extractMember(&buffer, &size, name, archive.c_str(), "vyr") == 1;
    if (buffer) member.bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return member;
}

// The first of files that the build has not made, or "" when all are there.
std::string missing(std::initializer_list<fs::path> files)
{
    for (const fs::path& file : files) {
        // Only the first absent file is named, with the reason the test skips.
        if (!fs::exists(file)) return file.string() + " is not built (its generator or the packer has not landed)";
    }
    return "";
}

TEST(RunFolder, EveryPictureComesOutOfDataDatAndDecodes)
{
    if (const std::string why = missing({RUN_DIR / "data.dat"}); !why.empty()) GTEST_SKIP() << why;
    ilInit();
    // ASSERT stops at the first picture not found. Each one that is found must decode from memory
    // as a JPEG at least 64 by 16 pixels, and its DevIL image is deleted again.
    for (const char* name : PICTURE_MEMBERS) {
        const Member picture = extract(name, RUN_DIR / "data.dat");
        ASSERT_TRUE(picture.found) << name;
        ILuint image = 0;
        ilGenImages(1, &image);
        ilBindImage(image);
        EXPECT_TRUE(ilLoadL(IL_JPG, picture.bytes.data(), static_cast<ILuint>(picture.bytes.size()))) << name;
        EXPECT_GE(ilGetInteger(IL_IMAGE_WIDTH), 64) << name;
        EXPECT_GE(ilGetInteger(IL_IMAGE_HEIGHT), 16) << name;
        ilDeleteImages(1, &image);
    }
}

TEST(RunFolder, TheMusicComesOutOfBothArchives)
{
    if (const std::string why = missing({RUN_DIR / "data.dat", RUN_DIR / "data.rar"}); !why.empty())
        GTEST_SKIP() << why;
    const Member mp3 = extract("houze.mp3", RUN_DIR / "data.dat");
    ASSERT_TRUE(mp3.found);
    ASSERT_GT(mp3.bytes.size(), 100000u);
    // An MP3 starts either with an ID3v2 tag or with an MPEG frame sync, which is eleven set bits:
    // 0xFF followed by a byte whose top three bits are set.
    const bool tagged = std::memcmp(mp3.bytes.data(), "ID3", 3) == 0;
    const bool framed = mp3.bytes[0] == 0xFF && (mp3.bytes[1] & 0xE0) == 0xE0;
    EXPECT_TRUE(tagged || framed) << "houze.mp3 starts with neither a tag nor a frame";

    const Member mod = extract("chip.mod", RUN_DIR / "data.rar");
    ASSERT_TRUE(mod.found);
    // A file longer than 1084 bytes ensures that the four-byte signature at offset 1080 exists.
    // The four accepted values are the usual MOD tags for 4- and 8-channel modules.
    ASSERT_GT(mod.bytes.size(), 1084u);
    const std::string signature(mod.bytes.begin() + 1080, mod.bytes.begin() + 1084);
    EXPECT_TRUE(signature == "M.K." || signature == "M!K!" || signature == "4CHN" || signature == "8CHN")
        << "chip.mod signature '" << signature << "'";
}

TEST(RunFolder, BothSceneFilesLoadWithCameraTargetAndAnimation)
{
    const fs::path paths[] = {RUN_DIR / "data/rirazaz2.3ds", RUN_DIR / "data/mond.3ds"};
    if (const std::string why = missing({paths[0], paths[1]}); !why.empty()) GTEST_SKIP() << why;
    for (const fs::path& path : paths) {
        // The first camera must have both a camera node and a target node of its name among the
        // animation nodes, and the file must have frames. Each file is freed after its checks.
        Lib3dsFile* file = lib3ds_file_load(path.c_str());
        ASSERT_NE(file, nullptr) << path;
        ASSERT_NE(file->cameras, nullptr) << path;
        EXPECT_NE(lib3ds_file_node_by_name(file, file->cameras->name, LIB3DS_CAMERA_NODE), nullptr) << path;
        EXPECT_NE(lib3ds_file_node_by_name(file, file->cameras->name, LIB3DS_TARGET_NODE), nullptr) << path;
        EXPECT_GT(file->frames, 0) << path;
        lib3ds_file_free(file);
    }
}

std::vector<char> contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

std::string shellQuoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Output is discarded, and only exit status 0 counts as success.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(RunFolder, RebuildingFromSourceGivesTheSameBytes)
{
    const std::vector<std::string> tools = {TOOL_MAKE_PICTURES, TOOL_MAKE_SOUNDTRACK, TOOL_MAKE_MODULE,
                                            TOOL_MAKE_MODELS, TOOL_RAR2PACK};
    for (const std::string& tool : tools) {
        // An empty tool path means that the tool is not built, and the whole test skips.
        if (tool.empty()) GTEST_SKIP() << "a generator or the packer has not landed yet";
    }
    const std::string why =
        missing({RUN_DIR / "data.dat", RUN_DIR / "data.rar", RUN_DIR / "data/rirazaz2.3ds", RUN_DIR / "data/mond.3ds"});
    if (!why.empty()) GTEST_SKIP() << why;

    // The process id in the name keeps parallel runs apart. Anything left by an earlier run is
    // removed first.
    const fs::path scratch = fs::path(::testing::TempDir()) / ("rundata_again_" + std::to_string(getpid()));
    fs::remove_all(scratch);
    for (const char* dir : {"dat", "rar", "models"}) fs::create_directories(scratch / dir);
    // The generators side by side, as the build runs them.
    const std::pair<std::string, fs::path> generators[] = {{TOOL_MAKE_SOUNDTRACK, scratch / "dat"},
                                                           {TOOL_MAKE_PICTURES, scratch / "dat"},
                                                           {TOOL_MAKE_MODULE, scratch / "rar"},
                                                           {TOOL_MAKE_MODELS, scratch / "models"}};
    std::vector<std::future<bool>> running;
    // The four generators run at once, each on its own thread; the soundtrack and the pictures
    // share the dat folder.
    for (const auto& [tool, outdir] : generators)
        running.push_back(std::async(std::launch::async, run, shellQuoted(tool) + " " + shellQuoted(outdir)));
    // The futures are waited on in order. When an ASSERT returns early, the remaining futures
    // still block in their destructors until their tools finish.
    for (size_t i = 0; i < running.size(); ++i) ASSERT_TRUE(running[i].get()) << generators[i].first;
    // The build's own CMake pack script is run with the same packer, member list, epoch and
    // password, so the new archives must match the run folder byte for byte.
    auto pack = [&](const char* archive, const char* dir, const char* members) {
        std::ostringstream command;
        command << shellQuoted(CMAKE_COMMAND_PATH) << " -DPACKER=" << shellQuoted(TOOL_RAR2PACK)
                << " -DARCHIVE=" << shellQuoted(scratch / archive) << " -DMEMBER_DIR=" << shellQuoted(scratch / dir)
                << " -DMEMBERS=" << members << " -DEPOCH=" << DATA_EPOCH << " -DPASSWORD=" << DATA_PASSWORD << " -P "
                << shellQuoted(PACK_SCRIPT);
        return run(command.str());
    };
    ASSERT_TRUE(pack("data.dat", "dat", DAT_MEMBERS));
    ASSERT_TRUE(pack("data.rar", "rar", RAR_MEMBERS));

    EXPECT_TRUE(contents(scratch / "data.dat") == contents(RUN_DIR / "data.dat")) << "data.dat differs";
    EXPECT_TRUE(contents(scratch / "data.rar") == contents(RUN_DIR / "data.rar")) << "data.rar differs";
    for (const char* model : {"rirazaz2.3ds", "mond.3ds"}) {
        EXPECT_TRUE(contents(scratch / "models" / model) == contents(RUN_DIR / "data" / model)) << model << " differs";
    }
    fs::remove_all(scratch);
}

}  // namespace
