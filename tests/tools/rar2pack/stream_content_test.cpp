// What the packer's streams contain, counted by the decoder as it reads them.
#include <gtest/gtest.h>

#include "extractor/decode_stats.h"
#include "pack_samples.h"

namespace {

using namespace packtest;

DecodeStats statsOfExtracting(const std::string& archive, const std::string& name, const Bytes& expected,
                              const std::string& password = "")
{
    DecodeStats stats{};
    setDecodeStats(&stats);
    bool ok = false;
    Bytes back = extract(archive, name, password, ok);
    setDecodeStats(nullptr);
    EXPECT_TRUE(ok && back == expected) << name;
    return stats;
}

// Text with exact repeats placed so that every kind of match pays: far
// copies (both length bonuses), near ones, and interleaved edits that make
// the recent distances and the repeat of the last match the cheapest codes.
Bytes allKindsSample()
{
    Bytes out = textSample(0x50000, 21);
    Bytes block(out.begin() + 0x1000, out.begin() + 0x1400);
    auto append = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    append(block);  // distance > 0x40000
    Bytes near(out.end() - 0x3000, out.end() - 0x2C00);
    append(near);  // distance 0x2000..0x40000
    Rng rng{5};
    for (int i = 0; i < 400; ++i) {  // "xyzAB" "xyzCD" ...: recent distances and short matches
        out.insert(out.end(), {'x', 'y', 'z', 'w'});
        out.push_back(uint8_t('a' + rng.below(26)));
        out.push_back(uint8_t('a' + rng.below(26)));
        if (i % 7 == 0) out.insert(out.end(), out.end() - 40, out.end() - 30);
    }
    Bytes tail = textSample(0x20000, 22);  // statistics shift
    for (uint8_t& b : tail) b = uint8_t(b ^ 0x80);
    append(tail);
    return out;
}

TEST(StreamContent, LzStreamUsesEverySymbolKind)
{
    Bytes data = allKindsSample();
    rar2pack::PackOptions o;
    o.multimedia = rar2pack::MultimediaMode::Off;
    std::string archive = packToFile({member("kinds", data)}, o, "kinds.rar");
    DecodeStats s = statsOfExtracting(archive, "kinds", data);
    EXPECT_GT(s.literals, 0u);
    EXPECT_GT(s.repeatLast, 0u);
    EXPECT_GT(s.recentDistance, 0u);
    EXPECT_GT(s.shortMatches, 0u);
    EXPECT_GT(s.longMatches, 0u);
    EXPECT_GT(s.longMatchBonus2000, 0u);
    EXPECT_GT(s.longMatchBonus40000, 0u);
    EXPECT_GT(s.tableSwitches, 0u) << "new tables when the statistics shift";
    EXPECT_GE(s.lzTableBlocks, 2u);
    EXPECT_EQ(s.multimediaTableBlocks, 0u);
}

// A WAV file in automatic mode: header and trailing chunk as LZ, samples
// through the predictor, all in one member.
TEST(StreamContent, WavMemberSwitchesBetweenLzAndMultimedia)
{
    struct Case {
        int channels;
        int bits;
    };
    for (Case c : {Case{1, 8}, Case{2, 8}, Case{2, 16}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        Bytes samples = pcmSamples(30000, c.channels, c.bits, 31);
        Bytes wav = wavFile(samples, c.channels, c.bits, true);
        std::string archive = packToFile({member("s.wav", wav)}, {}, "wav.rar");
        DecodeStats s = statsOfExtracting(archive, "s.wav", wav);
        EXPECT_GE(s.lzTableBlocks, 2u);
        EXPECT_GE(s.multimediaTableBlocks, 1u);
        EXPECT_EQ(s.multimediaBytes, samples.size());
        EXPECT_EQ(s.multimediaChannels, uint32_t(c.channels * c.bits / 8));
    }
}

// Without a WAV header, automatic mode finds the samples by trying: a text,
// raw 16-bit stereo samples, a binary table, coded in the modes that suit
// each, and smaller than either mode throughout.
TEST(StreamContent, AutomaticModeFindsSamplesInsideOtherData)
{
    Bytes data = textSample(50000, 61);
    Bytes pcm = pcmSamples(40000, 2, 16, 62);
    Bytes table = binarySample(40000, 63);
    data.insert(data.end(), pcm.begin(), pcm.end());
    data.insert(data.end(), table.begin(), table.end());
    size_t sizes[3];
    const rar2pack::MultimediaMode modes[3] = {rar2pack::MultimediaMode::Off, rar2pack::MultimediaMode::Forced,
                                               rar2pack::MultimediaMode::Auto};
    std::string archive;
    for (int i = 0; i < 3; ++i) {
        rar2pack::PackOptions o;
        o.multimedia = modes[i];
        std::vector<rar2pack::PackedMemberInfo> info;
        archive = packToFile({member("mix", data)}, o, "mix.rar", &info);
        sizes[i] = info[0].packedSize;
    }
    EXPECT_LT(sizes[2], sizes[0]);
    EXPECT_LT(sizes[2], sizes[1]);
    DecodeStats s = statsOfExtracting(archive, "mix", data);
    EXPECT_GE(s.lzTableBlocks, 2u);
    EXPECT_GE(s.multimediaTableBlocks, 1u);
    EXPECT_GT(s.multimediaBytes, pcm.size() / 2);
    EXPECT_LT(s.multimediaBytes, data.size() - 40000);
}

// Multimedia must pay on PCM: automatic mode picks it and it beats LZ.
TEST(StreamContent, MultimediaBeatsLzOnPcm)
{
    Bytes wav = wavFile(pcmSamples(40000, 2, 16, 41), 2, 16);
    std::vector<rar2pack::PackedMemberInfo> lz, mm;
    rar2pack::PackOptions o;
    o.multimedia = rar2pack::MultimediaMode::Off;
    packToFile({member("a.wav", wav)}, o, "lz.rar", &lz);
    o.multimedia = rar2pack::MultimediaMode::Auto;
    packToFile({member("a.wav", wav)}, o, "mm.rar", &mm);
    EXPECT_TRUE(mm[0].multimedia);
    EXPECT_LT(mm[0].packedSize, lz[0].packedSize * 85 / 100);
}

// Solid members pick up the previous member's window, tables and predictor:
// the second copy of a text costs almost nothing, and a member that starts
// in multimedia mode follows one that ended in it.
TEST(StreamContent, SolidMembersContinueTheStream)
{
    Bytes text = textSample(40000, 51);
    Bytes pcm = pcmSamples(20000, 1, 16, 52);
    std::vector<rar2pack::PackMember> members = {member("a", text), member("pcm1", pcm), member("pcm2", pcm),
                                                 member("b", text)};
    rar2pack::PackOptions o;
    o.solid = true;
    o.password = "vyr";
    std::vector<rar2pack::PackedMemberInfo> info;
    std::string archive = packToFile(members, o, "solid.rar", &info);
    EXPECT_FALSE(info[0].solidContinuation);
    for (size_t i = 1; i < members.size(); ++i) EXPECT_TRUE(info[i].solidContinuation);
    EXPECT_LT(info[3].packedSize, 200u);
    for (const rar2pack::PackMember& m : members) statsOfExtracting(archive, m.name, m.data, "vyr");
}

// A solid member that the tables in force can code goes without a table
// block of its own.
TEST(StreamContent, SolidMemberMayKeepTheTablesInForce)
{
    Bytes first = textSample(20000, 71);
    Bytes second = textSample(1500, 72);  // same words, too short to pay for tables
    rar2pack::PackOptions o;
    o.solid = true;
    std::string archive = packToFile({member("a", first), member("b", second)}, o, "keep.rar");
    DecodeStats s = statsOfExtracting(archive, "b", second);
    EXPECT_EQ(s.lzTableBlocks, 1u) << "only the first member's";
}

}  // namespace
