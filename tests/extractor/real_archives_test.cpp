// Members of archives made by real RAR programs, each checked against the
// CRC its header records (and, where known, its exact bytes).
#include "extract_helpers.h"

#include "extractor/decode_stats.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// One member to extract, together with the size and CRC-32 its archive header records.
struct RealMember {
    const char* archive;
    const char* member;
    const char* password;
    uint32_t size;
    uint32_t crc;
    // When set, fixturePath uses repoFixture instead of sharedFixture.
    bool inRepo;  // copied into tests/fixtures/rar (permissive licence)
};

// The entries with size 0 expect CRC 0, which is the CRC-32 of no bytes. All the p*.bin members
// record the same size and CRC.
const RealMember kRealMembers[] = {
    {"test_v2.rar", "p0.bin", nullptr, 16384, 0x10751aba, false},
    {"test_v2.rar", "p1.bin", nullptr, 16384, 0x10751aba, false},
    {"test_v2.rar", "p2.bin", nullptr, 16384, 0x10751aba, false},
    {"test_v2.rar", "p3.bin", nullptr, 16384, 0x10751aba, false},
    {"test_v2.rar", "p4.bin", nullptr, 16384, 0x10751aba, false},
    {"test_v2.rar", "p5.bin", nullptr, 16384, 0x10751aba, false},
    {"test_v2.rar", "pMM.bin", nullptr, 16384, 0x10751aba, false},
    {"test_v2solid5.rar", "p5.bin", nullptr, 16384, 0x10751aba, false},
    {"test_v2solid5.rar", "p5_solid.bin", nullptr, 16384, 0x10751aba, false},
    {"BoatModernEnglish-regular-unpack20.rar", "BoatModernEnglish.wav", nullptr, 56464, 0x82d2ed89, false},
    {"BoatModernEnglish-regular-unpack20.rar", "LICENSE.txt", nullptr, 107, 0x8eaf20c4, false},
    {"BoatModernEnglish-audio-text-unpack20.rar", "BoatModernEnglish.wav", nullptr, 56464, 0x82d2ed89, false},
    {"BoatModernEnglish-audio-text-unpack20.rar", "LICENSE.txt", nullptr, 107, 0x8eaf20c4, false},
    {"Rar2.rar", "exe", nullptr, 0, 0, true},
    {"Rar2.rar", "jpg", nullptr, 0, 0, true},
    {"Rar2.rar", "exe\\test.exe", nullptr, 45056, 0xcfb109c8, true},
    {"Rar2.rar", "jpg\\test.jpg", nullptr, 40372, 0x088814e3, true},
    {"Rar2.rar", "????.txt", nullptr, 15498, 0x9bd160fa, true},
    {"BIGLZ.RAR", "BIGLZ.BIN", nullptr, 167936, 0x46ce9077, false},
    {"SOLID.RAR", "SOLID1.TXT", nullptr, 15840, 0x97668cf2, false},
    {"SOLID.RAR", "SOLID2.TXT", nullptr, 13800, 0x28833332, false},
    {"AUDIO.RAR", "PCM_LR.WAV", nullptr, 32768, 0x713ef34b, false},
    {"AUTOREJ.RAR", "PLAIN.TXT", nullptr, 2300, 0xafc0db74, false},
    {"dosrar.rar", "TEST_F~1.TXT", "test", 17603, 0x6c09a843, false},
    {"rar202-comment-psw.rar", "FILE1.TXT", "password", 7, 0x7a197dba, true},
    {"rar202-comment-psw.rar", "FILE2.TXT", "password", 7, 0x785fc3e3, true},
    {"rar202-comment-nopsw.rar", "FILE1.TXT", nullptr, 7, 0x7a197dba, true},
    {"rar202-comment-nopsw.rar", "FILE2.TXT", nullptr, 7, 0x785fc3e3, true},
    {"rar2-unix-owner.rar", "file.txt", nullptr, 4, 0x7e3265a8, true},
    {"rar15-comment.rar", "FILE2.TXT", nullptr, 8, 0x3c4306f7, true},
    {"seektest.rar", "stest2.txt", nullptr, 2048, 0xc5b7e6a2, true},
};

// An empty path means the fixture isn't available, and the test using it skips.
std::string fixturePath(const char* archive, bool inRepo)
{
    return inRepo ? repoFixture(archive) : sharedFixture(archive);
}

class RealArchive : public ::testing::TestWithParam<RealMember> {};

TEST_P(RealArchive, MemberExtractsCrcExact)
{
    const RealMember& m = GetParam();
    std::string path = fixturePath(m.archive, m.inRepo);
    if (path.empty()) GTEST_SKIP() << "shared fixtures not found under " << DEMO_SHARED_DIR;
    Extraction e = extractFile(path, m.member, m.password);
    // Result 1 with a non-null buffer is required even for zero-size members, and the log must
    // report that same size.
    ASSERT_EQ(e.result, 1) << e.log;
    EXPECT_FALSE(e.nullBuffer);
    EXPECT_EQ(e.data.size(), m.size);
    EXPECT_EQ(crcOf(e.data), m.crc);
    EXPECT_TRUE(logHas(e.log, "Extracted " + std::to_string(m.size) + " Bytes."));
}

std::string memberTestName(const ::testing::TestParamInfo<RealMember>& info)
{
    // gtest names allow only letters, digits and underscores, so every other character becomes
    // '_'. The index keeps names unique when two differ only in punctuation: "Rar2.rar" with
    // "exe\\test.exe" at index 15 gives Rar2_rar_exe_test_exe_15.
    std::string name = std::string(info.param.archive) + "_" + info.param.member;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealArchive, ::testing::ValuesIn(kRealMembers), memberTestName);

TEST(RealArchives, KnownContents)
{
    Extraction e = extractFile(repoFixture("rar202-comment-psw.rar"), "FILE2.TXT", "password");
    EXPECT_EQ(std::string(e.data.begin(), e.data.end()), "file2\r\n");
    e = extractFile(repoFixture("rar2-unix-owner.rar"), "file.txt");
    EXPECT_EQ(std::string(e.data.begin(), e.data.end()), "foo\n");
    e = extractFile(repoFixture("seektest.rar"), "stest2.txt");
    ASSERT_EQ(e.data.size(), 2048u);
    EXPECT_EQ(std::string(e.data.begin(), e.data.begin() + 8), "000\n001\n");

    std::string v2 = sharedFixture("test_v2.rar");
    // The repo fixture checks above have already run by the time this skips.
    if (v2.empty()) GTEST_SKIP() << "shared fixtures not found";
    Bytes stored = extractFile(v2, "p0.bin").data;
    // Each of these members must come out byte for byte equal to p0.bin.
    for (const char* name : {"p1.bin", "p2.bin", "p3.bin", "p4.bin", "p5.bin", "pMM.bin"})
        EXPECT_EQ(extractFile(v2, name).data, stored) << name;
}

// Members in formats other than 2.0 fail cleanly, with the reason logged.
TEST(RealArchives, OtherFormatsFailCleanly)
{
    struct Case {
        std::string path;
        const char* member;
        const char* line;
    };
    // Every case is extracted with password "wrong", so the encrypted fixtures decrypt to garbage.
    const Case cases[] = {
        {repoFixture("seektest.rar"), "stest1.txt", "unknown compression method"},
        {repoFixture("testfile.rar3.rar"), "testfile.txt", "unknown compression method"},
        {sharedFixture("testfile.rar3.solid.cbr"), "testfile.png", "unknown compression method"},
        {sharedFixture("testfile.rar3.solid.cbr"), "testfile.jpg", "unknown compression method"},
        // A 1.5-format stream is decoded as 2.0 and runs out before the member is complete.
        {repoFixture("rar15-comment.rar"), "FILE1.TXT", "Packed data ended before the member was complete."},
        // A wrong password decrypts to garbage.
        {repoFixture("rar202-comment-psw.rar"), "FILE1.TXT", "Packed data ended before the member was complete."},
        {sharedFixture("dosrar.rar"), "TEST_F~1.TXT", "Packed data ended before the member was complete."},
    };
    for (const Case& c : cases) {
        // A missing shared fixture skips only its own case, so the repo cases still run.
        if (c.path.empty()) continue;
        Extraction e = extractFile(c.path, c.member, "wrong");
        EXPECT_EQ(e.result, 0) << c.member;
        EXPECT_TRUE(e.nullBuffer);
        EXPECT_TRUE(e.data.empty());
        EXPECT_TRUE(logHas(e.log, c.line)) << c.member << "\n" << e.log;
    }
}

// The multimedia decoder on real data: the channel counts and the mix of
// table blocks each archive was made with.
TEST(RealArchives, MultimediaBlocks)
{
    struct Case {
        const char* archive;
        const char* member;
        uint32_t channels;
    };
    const Case cases[] = {
        {"test_v2.rar", "pMM.bin", 3},
        {"BoatModernEnglish-audio-text-unpack20.rar", "BoatModernEnglish.wav", 2},
        {"AUDIO.RAR", "PCM_LR.WAV", 4},
    };
    for (const Case& c : cases) {
        std::string path = sharedFixture(c.archive);
        // GTEST_SKIP ends the whole test here, so the remaining cases don't run either.
        if (path.empty()) GTEST_SKIP() << "shared fixtures not found";
        // Zero-initialised so the counters reflect this one extraction only.
        DecodeStats stats{};
        // Installed only around the extraction and removed before the checks, because stats lives
        // on the stack and must not be written by later extractions once it is gone.
        setDecodeStats(&stats);
        Extraction e = extractFile(path, c.member);
        setDecodeStats(nullptr);
        EXPECT_EQ(e.result, 1) << c.archive;
        // Each archive must use at least one multimedia table block, report the expected channel
        // count and produce some bytes through the multimedia decoder.
        EXPECT_GE(stats.multimediaTableBlocks, 1u) << c.archive;
        EXPECT_EQ(stats.multimediaChannels, c.channels) << c.archive;
        EXPECT_GT(stats.multimediaBytes, 0u) << c.archive;
    }
}

}  // namespace
