// The LZ decoder's symbols, tables and window on hand-built streams. Each
// stream is written alongside a plain model of what it must produce.
#include "extract_helpers.h"

#include "extractor/decode_stats.h"
#include "extractor/decode_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Output as the stream describes it: bytes before the start read as zero.
struct Expected {
    Bytes bytes;
    void literal(uint8_t b) { bytes.push_back(b); }
    void match(uint32_t length, uint32_t distance)
    {
        for (uint32_t k = 0; k < length; ++k)
            bytes.push_back(distance <= bytes.size() ? bytes[bytes.size() - distance] : 0);
    }
};

struct StreamCase {
    BitWriter w;
    Expected out;
    StreamCase() { putUniformLzTable(w); }
    void literals(const std::string& s)
    {
        for (char c : s) {
            putLiteral(w, uint8_t(c));
            out.literal(uint8_t(c));
        }
    }
    Extraction run(DecodeStats* stats = nullptr)
    {
        ArchiveLayout layout;
        layout.blocks.push_back(compressedMember("m", w.finish(), out.bytes));
        setDecodeStats(stats);
        Extraction e = extractBytes(buildArchive(layout), "m");
        setDecodeStats(nullptr);
        return e;
    }
};

TEST(Decoder, DistanceOneRepeatsOneByte)
{
    StreamCase s;
    s.literals("x");
    putLongMatch(s.w, 10, 1);
    s.out.match(10, 1);
    Extraction e = s.run();
    ASSERT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(e.data, Bytes(11, 'x'));
}

// Far distances earn longer matches: +1 from 0x2000, +2 from 0x40000, and
// for recent-distance matches +1 more from 0x101.
TEST(Decoder, LengthBonusesByDistance)
{
    for (uint32_t distance : {0x1FFFu, 0x2000u, 0x3FFFFu, 0x40000u}) {
        StreamCase s;
        for (uint32_t i = 0; i < distance; ++i) {
            putLiteral(s.w, uint8_t(i * 7));
            s.out.literal(uint8_t(i * 7));
        }
        putLongMatch(s.w, 20, distance);
        s.out.match(20, distance);
        putRecentMatch(s.w, 0, 5);  // same distance again, with the recent-match bonuses
        s.out.match(5 + (distance >= 0x101) + (distance >= 0x2000) + (distance >= 0x40000), distance);
        DecodeStats stats{};
        Extraction e = s.run(&stats);
        EXPECT_EQ(e.result, 1) << distance << e.log;
        EXPECT_EQ(stats.longMatchBonus2000, distance >= 0x2000 ? 1u : 0u);
        EXPECT_EQ(stats.longMatchBonus40000, distance >= 0x40000 ? 1u : 0u);
    }
}

TEST(Decoder, RecentDistancesAndRepeats)
{
    StreamCase s;
    s.literals("0123456789abcdefghijklmnopqrstuvwxyz");
    // Four distances, newest last: 3, 5, 7, 9.
    for (uint32_t d : {3u, 5u, 7u, 9u}) {
        putShortMatch(s.w, d);
        s.out.match(2, d);
    }
    putRepeatLast(s.w);  // length 2 at distance 9 again, pushed as newest
    s.out.match(2, 9);
    putRecentMatch(s.w, 0, 4);  // newest: 9
    s.out.match(4, 9);
    putRecentMatch(s.w, 3, 3);  // oldest of 9, 7, 9, 9 after the pushes: 7
    s.out.match(3, 7);
    putRepeatLast(s.w);  // the last match: 3 at 7
    s.out.match(3, 7);
    DecodeStats stats{};
    Extraction e = s.run(&stats);
    ASSERT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(e.data, s.out.bytes);
    EXPECT_EQ(stats.shortMatches, 4u);
    EXPECT_EQ(stats.repeatLast, 2u);
    EXPECT_EQ(stats.recentDistance, 2u);
}

TEST(Decoder, NewTableBlocksWithAndWithoutDeltaBase)
{
    StreamCase s;
    s.literals("before");
    putNewTable(s.w);
    putUniformLzTable(s.w, true);  // all deltas 0 against the previous lengths
    s.literals("middle");
    putNewTable(s.w);
    putUniformLzTable(s.w, false);
    s.literals("after");
    DecodeStats stats{};
    Extraction e = s.run(&stats);
    ASSERT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(stats.lzTableBlocks, 3u);
    EXPECT_EQ(stats.tableSwitches, 2u);
}

TEST(Decoder, RingWindowWrapsInOrder)
{
    StreamCase s;
    const uint32_t size = 0x100000 + 1;
    for (uint32_t i = 0; i < size; ++i) {
        uint8_t b = uint8_t(i * 31 + (i >> 12));
        putLiteral(s.w, b);
        s.out.literal(b);
    }
    Extraction e = s.run();
    ASSERT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(e.data, s.out.bytes);
}

TEST(Decoder, FinalMatchOverrunningTheMember)
{
    StreamCase s;
    s.literals("abcd");
    putLongMatch(s.w, 20, 4);
    Expected truncated = s.out;
    s.out.bytes.resize(10);  // the header claims 10 bytes; the match would give 24
    Extraction e = s.run();
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(logHas(e.log, "Fatal! Buffer overrun during decompression!")) << e.log;
}

TEST(Decoder, MultimediaBlockOfThreeChannels)
{
    BitWriter w;
    putUniformAudioTable(w, 3);
    for (uint32_t symbol : {10u, 20u, 30u, 0u, 0u, 0u}) putAudioSymbol(w, symbol);
    putAudioSymbol(w, 256);  // back to LZ
    putUniformLzTable(w);
    putLiteral(w, 'z');
    // All weights 0: each channel's byte is its previous byte minus the symbol.
    Bytes expected = {246, 236, 226, 246, 236, 226, 'z'};
    ArchiveLayout layout;
    layout.blocks.push_back(compressedMember("m", w.finish(), expected));
    DecodeStats stats{};
    setDecodeStats(&stats);
    Extraction e = extractBytes(buildArchive(layout), "m");
    setDecodeStats(nullptr);
    ASSERT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(stats.multimediaTableBlocks, 1u);
    EXPECT_EQ(stats.multimediaChannels, 3u);
    EXPECT_EQ(stats.lzTableBlocks, 1u);
}

TEST(Decoder, FewerChannelsRestartAtChannelZero)
{
    BitWriter w;
    putUniformAudioTable(w, 4);
    for (uint32_t symbol : {1u, 2u, 3u})  // channels 0, 1, 2: the next would be 3
        putAudioSymbol(w, symbol);
    putAudioSymbol(w, 256);
    putUniformAudioTable(w, 2);
    putAudioSymbol(w, 4);  // channel 0 again: its previous byte was 255
    putAudioSymbol(w, 5);  // channel 1: previous 254
    Bytes expected = {255, 254, 253, 251, 249};
    ArchiveLayout layout;
    layout.blocks.push_back(compressedMember("m", w.finish(), expected));
    Extraction e = extractBytes(buildArchive(layout), "m");
    EXPECT_EQ(e.result, 1) << e.log;
}

// Unfilled entries read as symbol 0, never as a stale value.
TEST(DecodeTable, UnusedEntriesCleared)
{
    DecodeTable table;
    memset(&table, 0xFF, sizeof table);
    uint8_t lengths[MAX_TABLE_SYMBOLS] = {};
    lengths[5] = 1;
    lengths[9] = 3;
    buildDecodeTable(lengths, table, 20);
    EXPECT_EQ(table.symbols[0], 5u);
    EXPECT_EQ(table.symbols[1], 9u);
    for (uint32_t i = 2; i < 20; ++i) ASSERT_EQ(table.symbols[i], 0u) << i;
}

// Over-full and empty tables still decode to symbols of the alphabet,
// one or more bits at a time.
TEST(DecodeTable, DamagedTablesStayInTheAlphabet)
{
    uint8_t overFull[MAX_TABLE_SYMBOLS];
    memset(overFull, 1, sizeof overFull);
    uint8_t empty[MAX_TABLE_SYMBOLS] = {};
    for (const uint8_t* lengths : {static_cast<const uint8_t*>(overFull), static_cast<const uint8_t*>(empty)}) {
        DecodeTable table;
        buildDecodeTable(lengths, table, 48);
        BitInput in{};
        for (uint32_t i = 0; i < INPUT_BUFFER_SIZE; ++i) in.buffer[i] = uint8_t(i * 151);
        in.top = INPUT_BUFFER_SIZE;
        for (int k = 0; k < 1000; ++k) {
            uint64_t before = uint64_t(in.pos) * 8 + in.bit;
            EXPECT_LT(decodeSymbol(in, table), 48u);
            ASSERT_GT(uint64_t(in.pos) * 8 + in.bit, before);
        }
    }
}

// Far past the buffer, the reader sees zeros and never touches other memory.
TEST(BitInput, PeeksPastTheEndReadZero)
{
    BitInput in{};
    memset(in.buffer, 0xFF, sizeof in.buffer);
    in.pos = INPUT_BUFFER_SIZE - 1;
    EXPECT_EQ(peekBits(in), 0xFF00u);
    in.pos = 0xFFFFFFFFu;
    EXPECT_EQ(peekBits(in), 0u);
}

}  // namespace
