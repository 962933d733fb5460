// The packer's code building blocks: length-limited Huffman codes, table
// blocks against the previous lengths, the WAV probe.
#include <gtest/gtest.h>

#include <numeric>

#include "huffman_code.h"
#include "pack_samples.h"
#include "table_block.h"
#include "wav_probe.h"

namespace {

using namespace rar2pack;

// A complete prefix code limited to 15 bits sums to exactly 2^15. For example, lengths {1,1} give
// 2 × 2^14. Zero lengths mark unused symbols.
uint64_t kraftSum(const std::vector<uint8_t>& lengths)  // in units of 2^-15
{
    uint64_t sum = 0;
    for (uint8_t len : lengths)
        if (len) sum += uint64_t(1) << (15 - len);
    return sum;
}

TEST(HuffmanCode, LengthsStayWithinFifteenBitsAndFormACompleteCode)
{
    // Fibonacci counts would need a 39-bit code without the limit.
    std::vector<uint32_t> counts(40);
    counts[0] = counts[1] = 1;
    // Counts 1, 1, 2, 3, 5, ... make each symbol nearly as frequent as all the rarer ones
    // together. That forces a depth of one per symbol until the limit is reached.
    for (size_t i = 2; i < counts.size(); ++i) counts[i] = counts[i - 1] + counts[i - 2];
    std::vector<uint8_t> lengths(counts.size());
    buildCodeLengths(counts, 15, lengths);
    EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), 15);
    EXPECT_EQ(kraftSum(lengths), uint64_t(1) << 15);
    EXPECT_LE(lengths.back(), lengths.front()) << "the commonest symbol gets the shortest code";
}

TEST(HuffmanCode, DegenerateAlphabets)
{
    // Prefilled with 9 to show that every entry is overwritten. One used symbol still gets length
    // 1, and two equal counts get 1 each.
    std::vector<uint8_t> lengths(5, 9);
    buildCodeLengths(std::vector<uint32_t>(5, 0), 15, lengths);
    EXPECT_EQ(lengths, std::vector<uint8_t>(5, 0));
    buildCodeLengths(std::vector<uint32_t>{0, 0, 7, 0, 0}, 15, lengths);
    EXPECT_EQ(lengths, (std::vector<uint8_t>{0, 0, 1, 0, 0}));
    buildCodeLengths(std::vector<uint32_t>{3, 0, 3, 0, 0}, 15, lengths);
    EXPECT_EQ(lengths, (std::vector<uint8_t>{1, 0, 1, 0, 0}));
}

TEST(HuffmanCode, CanonicalCodesAreOrderedAndPrefixFree)
{
    // Worked through: symbol 5 gets 00. The 3-bit codes start at (00+1)<<1 = 010 for symbols 0..4,
    // up to 110. Then (110+1)<<1 = 1110 and 1111 go to symbols 6 and 7. The Kraft sum is 1/4 + 5/8
    // + 2/16 = 1.
    std::vector<uint8_t> lengths = {3, 3, 3, 3, 3, 2, 4, 4};
    std::vector<uint16_t> codes(lengths.size());
    buildCanonicalCodes(lengths, codes);
    EXPECT_EQ(codes[5], 0b00);   // the only 2-bit code comes first
    EXPECT_EQ(codes[0], 0b010);  // then 3-bit codes in symbol order
    EXPECT_EQ(codes[4], 0b110);
    EXPECT_EQ(codes[6], 0b1110);
    EXPECT_EQ(codes[7], 0b1111);
    for (size_t a = 0; a < codes.size(); ++a)
        for (size_t b = 0; b < codes.size(); ++b)
            if (a != b && lengths[a] <= lengths[b]) {
                // Shifting the longer code right by the difference in length leaves its leading
                // bits. Equal lengths compare whole codes, which also checks that the codes are
                // distinct.
                EXPECT_NE(codes[b] >> (lengths[b] - lengths[a]), codes[a]) << a << " prefixes " << b;
            }
}

// Reads the two mode bits at the start of a table block.
std::pair<bool, bool> modeBits(const BitWriter& out)
{
    // The writer fills each byte from bit 7 down, so the first two bits written are the top two of
    // byte 0.
    return {(out.bytes[0] & 0x80) != 0, (out.bytes[0] & 0x40) != 0};
}

TEST(TableBlock, SimilarBlockIsSentAsDifferencesAndShorter)
{
    std::vector<uint8_t> first(LZ_TABLE_LENGTHS, 0), second;
    packtest::Rng rng{9};
    // 300 entries get lengths 4..12 and the rest stay zero. Every 25th entry (12 of them) then
    // moves by one, and 12 becomes 11 to stay in range.
    for (size_t i = 0; i < 300; ++i) first[i] = uint8_t(4 + rng.below(9));
    second = first;
    for (size_t i = 0; i < 300; i += 25) second[i] = uint8_t(second[i] == 12 ? 11 : second[i] + 1);

    // tables carries the lengths last sent. writeTableBlock updates it, which is what the final
    // std::equal checks.
    TableState tables;
    BitWriter a;
    writeTableBlock(a, tables, TableBlock{false, 1, first});
    EXPECT_EQ(modeBits(a), std::make_pair(false, false)) << "a first block has no previous lengths";
    // Measured against an empty state, this gives the cost of the second block without any
    // previous lengths.
    size_t freshBits = tableBlockBits(TableState{}, TableBlock{false, 1, second});

    BitWriter b;
    size_t deltaBits = tableBlockBits(tables, TableBlock{false, 1, second});
    writeTableBlock(b, tables, TableBlock{false, 1, second});
    EXPECT_EQ(modeBits(b), std::make_pair(false, true));
    EXPECT_LT(deltaBits, freshBits / 2);
    // tableBlockBits predicts the exact number of bits writeTableBlock emits.
    EXPECT_EQ(b.bitCount(), deltaBits);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), tables.lengths));
}

// 256 equal lengths and 118 zeros: only the repeat and zero-run codes can
// send 374 entries in fewer bits than there are entries.
TEST(TableBlock, RunsUseTheRepeatAndZeroRunCodes)
{
    std::vector<uint8_t> lengths(LZ_TABLE_LENGTHS, 0);
    std::fill(lengths.begin(), lengths.begin() + 256, uint8_t(8));
    size_t bits = tableBlockBits(TableState{}, TableBlock{false, 1, lengths});
    // The bound allows 2 mode bits, a 4-bit length for each bit-length symbol, and fewer than 200
    // bits for the 374 entries.
    EXPECT_LT(bits, 2 + 4 * BIT_LENGTH_SYMBOLS + 200u);
}

TEST(TableBlock, LongerBlockNeverLeansOnLengthsTheLastBlockDidNotSet)
{
    TableState tables;
    BitWriter out;
    std::vector<uint8_t> lz(LZ_TABLE_LENGTHS, 5);
    writeTableBlock(out, tables, TableBlock{false, 1, lz});
    // The audio block has more entries than the LZ block left in tables. The second mode bit
    // therefore stays clear, and the block is sent whole.
    std::vector<uint8_t> audio(2 * AUDIO_SYMBOLS, 5);  // longer than the LZ block
    BitWriter second;
    writeTableBlock(second, tables, TableBlock{true, 2, audio});
    EXPECT_EQ(modeBits(second), std::make_pair(true, false));
    // Bits 5..4 of the first byte hold the channel count less one: 1 for two channels.
    EXPECT_EQ(second.bytes[0] >> 4 & 3, 1) << "channel count less one";
}

TEST(WavProbe, FindsSamplesOfSupportedPcmOnly)
{
    // 100 stereo 16-bit frames make 400 bytes after a 44-byte header. The trailing LIST chunk lies
    // past dataEnd.
    packtest::Bytes samples = packtest::pcmSamples(100, 2, 16, 1);
    auto layout = probeWav(packtest::wavFile(samples, 2, 16, true));
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->dataStart, 44u);
    EXPECT_EQ(layout->dataEnd, 44u + samples.size());
    EXPECT_EQ(layout->frameBytes, 4u);

    packtest::Bytes wide = packtest::wavFile(packtest::pcmSamples(100, 4, 16, 1), 4, 16);
    EXPECT_FALSE(probeWav(wide).has_value()) << "8 bytes per frame is more than four channels";
    packtest::Bytes truncated = packtest::wavFile(samples, 2, 16);
    // The file is cut to 30 bytes, which ends inside the fmt chunk.
    truncated.resize(30);
    EXPECT_FALSE(probeWav(truncated).has_value());
    EXPECT_FALSE(probeWav(packtest::textSample(100, 1)).has_value());
}

}  // namespace
