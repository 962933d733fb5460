// Every member back byte-exact through extractMember, for a table of
// contents and packing modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "pack_samples.h"

namespace {

using namespace packtest;
using rar2pack::MultimediaMode;

// One packing configuration. The label names the test instance.
struct Mode {
    const char* label;
    int level;
    bool solid;
    MultimediaMode multimedia;
    const char* password;
};

// Keeps the test names stable (the default would print the record's bytes).
void PrintTo(const Mode& mode, std::ostream* os) { *os << mode.label; }

const Mode MODES[] = {
    {"stored", 0, false, MultimediaMode::Auto, ""},
    {"stored_solid_encrypted", 0, true, MultimediaMode::Auto, "vyr"},
    {"fast_lz", 1, false, MultimediaMode::Off, ""},
    {"lz_encrypted", 3, false, MultimediaMode::Off, "vyr"},
    {"auto", 5, false, MultimediaMode::Auto, ""},
    {"auto_solid", 4, true, MultimediaMode::Auto, ""},
    {"auto_solid_encrypted", 5, true, MultimediaMode::Auto, "vyr"},
    {"forced_multimedia", 2, false, MultimediaMode::Forced, "a"},
    {"forced_multimedia_solid", 5, true, MultimediaMode::Forced, ""},
    {"lz_solid", 2, true, MultimediaMode::Off, "longer password with spaces"},
};

rar2pack::PackOptions optionsOf(const Mode& mode)
{
    rar2pack::PackOptions o;
    o.level = mode.level;
    o.solid = mode.solid;
    o.multimedia = mode.multimedia;
    o.password = mode.password;
    return o;
}

// Empty and one-byte members, large members of each kind, WAVs with and without a trailing chunk,
// and raw PCM. text-again.txt uses seed 1 like docs/text.txt, so its bytes are a prefix of that
// member's. The 25 small members run from 1 to 889 bytes and cycle through three seeds.
std::vector<rar2pack::PackMember> mixedMembers()
{
    std::vector<rar2pack::PackMember> m;
    m.push_back(member("empty", {}));
    m.push_back(member("one", {0x42}));
    m.push_back(member("docs/text.txt", textSample(70000, 1)));
    m.push_back(member("bin/data.bin", binarySample(90000, 2)));
    m.push_back(member("runs", runsSample(50000, 3)));
    m.push_back(member("noise", noiseSample(30000, 4)));
    m.push_back(member("pcm8mono.wav", wavFile(pcmSamples(20000, 1, 8, 5), 1, 8)));
    m.push_back(member("pcm8stereo.raw", pcmSamples(15000, 2, 8, 6)));
    m.push_back(member("pcm16mono.wav", wavFile(pcmSamples(15000, 1, 16, 7), 1, 16, true)));
    m.push_back(member("pcm16stereo.wav", wavFile(pcmSamples(12000, 2, 16, 8), 2, 16)));
    m.push_back(member("text-again.txt", textSample(20000, 1)));
    for (int i = 0; i < 25; ++i)
        m.push_back(member("small/" + std::to_string(i), textSample(size_t(1 + i * 37), uint64_t(100 + i % 3))));
    return m;
}

void expectAllBack(const std::string& archive, const std::vector<rar2pack::PackMember>& members,
                   const std::string& password)
{
    for (const rar2pack::PackMember& m : members) {
        bool ok = false;
        Bytes back = extract(archive, m.name, password, ok);
        EXPECT_TRUE(ok) << m.name;
        EXPECT_TRUE(back == m.data) << m.name << ": " << back.size() << " bytes back of " << m.data.size();
    }
}

class RoundTrip : public testing::TestWithParam<Mode> {};

TEST_P(RoundTrip, MixedMembersComeBackExact)
{
    // Built once and shared by every parameter instance.
    static const std::vector<rar2pack::PackMember> members = mixedMembers();
    const Mode& mode = GetParam();
    std::vector<rar2pack::PackedMemberInfo> info;
    std::string archive = packToFile(members, optionsOf(mode), "mixed.rar", &info);
    expectAllBack(archive, members, mode.password);

    ASSERT_EQ(info.size(), members.size());
    bool anyCompressed = false, anyMultimedia = false;
    for (const rar2pack::PackedMemberInfo& i : info) {
        // Method 0x30 is treated as stored. With level 0 nothing may be compressed, and with any
        // higher level at least one member must be.
        anyCompressed |= i.method != 0x30;
        anyMultimedia |= i.multimedia;
    }
    EXPECT_EQ(anyCompressed, mode.level > 0);
    EXPECT_EQ(anyMultimedia, mode.level > 0 && mode.multimedia != MultimediaMode::Off);
}

// Names come from the label, for example Modes/RoundTrip.MixedMembersComeBackExact/auto_solid.
INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, testing::ValuesIn(MODES),
                         [](const testing::TestParamInfo<Mode>& p) { return std::string(p.param.label); });

// Past the window: one member that fills the ring exactly once and a byte
// more, one three times over with repeats at every distance class.
TEST(RoundTripLarge, WindowWrapsAndFarRepeats)
{
    // 0x100001 is one byte more than 1 MiB. Overwriting every 7th byte with i>>5 breaks most text
    // repeats.
    Bytes oneMiBPlus = textSample(0x100001, 11);
    for (size_t i = 0; i < oneMiBPlus.size(); i += 7) oneMiBPlus[i] = uint8_t(i >> 5);  // mostly literals, some matches
    Bytes threeMiB = binarySample(0x300000, 12);
    Bytes text = textSample(0x30000, 13);
    // Copies 0x30000 bytes of text at three offsets, 0xF0000 and 0x150000 apart. The first 0x3000
    // bytes are then rewritten 0x3000 further on, which adds a near repeat inside each copy.
    for (size_t at : {size_t(0x60000), size_t(0x150000), size_t(0x2A0000)}) {
        std::copy(text.begin(), text.end(), threeMiB.begin() + ptrdiff_t(at));  // far repeats
        std::copy(text.begin(), text.begin() + 0x3000, threeMiB.begin() + ptrdiff_t(at + 0x3000));
    }
    std::vector<rar2pack::PackMember> members = {member("wrap", oneMiBPlus), member("three", threeMiB)};
    for (const Mode& mode :
         {Mode{"plain", 1, false, MultimediaMode::Off, ""}, Mode{"solid", 2, true, MultimediaMode::Auto, "vyr"}}) {
        SCOPED_TRACE(mode.label);
        expectAllBack(packToFile(members, optionsOf(mode), "large.rar"), members, mode.password);
    }
}

// Members longer than the piece the packer codes at a time (4 MiB), read
// from their files: matches across the pieces' seams, a stream that goes on
// past a member that ends up stored, and the same bytes as from memory.
TEST(RoundTripLarge, MembersCodedInPiecesFromTheirFiles)
{
    Bytes long1 = textSample(0x480000, 21);
    Bytes text = textSample(0x20000, 22);
    // The copy at 0x3F8000 runs to 0x418000 and spans the seam at 0x400000. The copy at 0x440000
    // lies wholly in the second piece.
    for (size_t at : {size_t(0x3F8000), size_t(0x440000)})
        std::copy(text.begin(), text.end(), long1.begin() + ptrdiff_t(at));
    std::vector<rar2pack::PackMember> inMemory = {member("long", long1), member("noise", noiseSample(0x440000, 23)),
                                                  member("after", textSample(30000, 24))};
    std::vector<rar2pack::PackMember> fromFiles = inMemory;
    // With data cleared and path and fileSize set, the packer must read each member from its file.
    for (rar2pack::PackMember& m : fromFiles) {
        m.path = tempPath(m.name + ".in");
        writeFile(m.path, m.data);
        m.fileSize = m.data.size();
        m.data.clear();
    }
    for (const Mode& mode :
         {Mode{"plain", 1, false, MultimediaMode::Auto, "vyr"}, Mode{"solid", 1, true, MultimediaMode::Off, ""}}) {
        SCOPED_TRACE(mode.label);
        std::vector<rar2pack::PackedMemberInfo> info;
        rar2pack::PackOptions options = optionsOf(mode);
        std::vector<uint64_t> progress;
        options.progress = [&](size_t, uint64_t done, uint64_t) { progress.push_back(done); };
        std::string archive = packToFile(fromFiles, options, "pieces.rar", &info);
        EXPECT_GT(progress.size(), 3u) << "a long member reports its pieces";
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // The last value counts every member's bytes: 0x480000 + 0x440000 + 30000.
        EXPECT_EQ(progress.back(), uint64_t(0x480000 + 0x440000 + 30000));
        expectAllBack(archive, inMemory, mode.password);
        ASSERT_EQ(info.size(), 3u);
        EXPECT_NE(info[0].method, 0x30);
        EXPECT_EQ(info[1].method, 0x30) << "noise is stored";
        // When solid, the member after the stored noise continues the compressed stream.
        EXPECT_EQ(info[2].solidContinuation, mode.solid);

        std::vector<uint8_t> fromMemory;
        // Packing from memory, without a progress callback, must give the same archive bytes as
        // packing from files.
        ASSERT_EQ(rar2pack::packArchive(inMemory, optionsOf(mode), fromMemory), rar2pack::PackResult::Ok);
        std::ifstream written(archive, std::ios::binary);
        EXPECT_TRUE(fromMemory == Bytes(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()));
    }
}

TEST(RoundTrip, WrongPasswordFailsTheCrcTest)
{
    std::vector<rar2pack::PackMember> members = {member("t", textSample(5000, 3))};
    rar2pack::PackOptions o;
    o.password = "right";
    std::string archive = packToFile(members, o, "pw.rar");
    bool ok = true;
    Bytes back = extract(archive, "t", "wrong", ok);
    // With the wrong password extractMember reports failure, and extract returns no bytes.
    EXPECT_FALSE(ok);
    EXPECT_TRUE(back.empty());
}

}  // namespace
