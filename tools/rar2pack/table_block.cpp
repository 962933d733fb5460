/*
 * Encodes a table block: the decoder's new Huffman code lengths, sent through a small code-length
 * alphabet whose own 4-bit lengths lead the block. A cost-driven parse picks delta and run
 * symbols, its counts are Huffman-coded, and it is reparsed at the new prices. The smaller of a
 * plain coding and one against the previous lengths wins. writeTableBlock emits that choice and
 * then installs the lengths and canonical codes in TableState, where the next block's deltas read
 * them.
 */
#include "table_block.h"

#include <algorithm>
#include <array>
#include <vector>

#include "huffman_code.h"

namespace rar2pack {

namespace {

struct LengthSymbol {
    uint8_t symbol;
    uint8_t extra;
};

// keepPrevious chooses the delta base, codeLengths is built from the counts of symbols, and bits
// sizes everything after the mode bits.
struct LengthCoding {
    bool keepPrevious = false;
    std::vector<LengthSymbol> symbols;
    std::array<uint8_t, BIT_LENGTH_SYMBOLS> codeLengths{};
    size_t bits = 0;
};

// Extra bits hold the run less its minimum: repeats of 3..6 in 2 bits, zero runs of 3..10 in 3
// bits and zero runs of 11..138 in 7 bits.
constexpr int extraBitsOf(uint32_t symbol)
{
    return symbol == REPEAT_PREVIOUS_LENGTH ? 2 : symbol == SHORT_ZERO_RUN ? 3 : symbol == LONG_ZERO_RUN ? 7 : 0;
}

// Cheapest symbol sequence for the given prices: a shortest path over the
// entries where each step is one delta symbol or one run.
std::vector<LengthSymbol> parseLengths(std::span<const uint8_t> lengths, const uint8_t* base,
                                       const std::array<uint32_t, BIT_LENGTH_SYMBOLS>& price)
{
    size_t n = lengths.size();
    constexpr uint32_t UNREACHED = UINT32_MAX;
    // cost[j] is the fewest bits that code entries [0, j); step and from hold the last symbol on
    // that path and the index where it began.
    std::vector<uint32_t> cost(n + 1, UNREACHED);
    std::vector<LengthSymbol> step(n + 1);
    std::vector<uint32_t> from(n + 1);
    cost[0] = 0;
    auto relax = [&](size_t i, size_t j, LengthSymbol s) {
        uint32_t c = cost[i] + price[s.symbol] + uint32_t(extraBitsOf(s.symbol));
        if (c < cost[j]) {
            cost[j] = c;
            step[j] = s;
            from[j] = uint32_t(i);
        }
    };
    // Edges only go forward, so cost[i] is final when i is reached. The delta edge to i + 1 makes
    // every index reachable, so the walk back from n always ends at 0.
    for (size_t i = 0; i < n; ++i) {
        // Deltas wrap modulo 16: a length of 3 over a base of 5 sends (3 - 5) & 15 = 14, and over
        // a zero base the symbol is the length itself.
        relax(i, i + 1, {uint8_t((lengths[i] - base[i]) & 15), 0});
        size_t zeros = 0;
        while (i + zeros < n && zeros < 138 && lengths[i + zeros] == 0) ++zeros;
        for (size_t run = 3; run <= std::min<size_t>(zeros, 10); ++run)
            relax(i, i + run, {SHORT_ZERO_RUN, uint8_t(run - 3)});
        for (size_t run = 11; run <= zeros; ++run) relax(i, i + run, {LONG_ZERO_RUN, uint8_t(run - 11)});
        if (i > 0) {
            size_t same = 0;
            while (i + same < n && same < 6 && lengths[i + same] == lengths[i - 1]) ++same;
            for (size_t run = 3; run <= same; ++run) relax(i, i + run, {REPEAT_PREVIOUS_LENGTH, uint8_t(run - 3)});
        }
    }
    std::vector<LengthSymbol> symbols;
    for (size_t j = n; j > 0; j = from[j]) symbols.push_back(step[j]);
    std::reverse(symbols.begin(), symbols.end());
    return symbols;
}

// A few rounds of parse, count, rebuild the code, parse with its prices.
LengthCoding codeLengthsAgainst(std::span<const uint8_t> lengths, const uint8_t* base, bool keepPrevious)
{
    std::array<uint32_t, BIT_LENGTH_SYMBOLS> price;
    price.fill(4);
    LengthCoding best;
    for (int round = 0; round < 3; ++round) {
        LengthCoding coding;
        coding.keepPrevious = keepPrevious;
        coding.symbols = parseLengths(lengths, base, price);
        std::array<uint32_t, BIT_LENGTH_SYMBOLS> counts{};
        for (LengthSymbol s : coding.symbols) ++counts[s.symbol];
        buildCodeLengths(counts, MAX_CODE_LENGTH, coding.codeLengths);
        coding.bits = 4 * BIT_LENGTH_SYMBOLS;
        for (LengthSymbol s : coding.symbols)
            coding.bits += coding.codeLengths[s.symbol] + size_t(extraBitsOf(s.symbol));
        if (round == 0 || coding.bits < best.bits) best = std::move(coding);
        // Lengths that the best code lacks are priced at 8 bits rather than ruled out, so later
        // parses may still choose them.
        for (uint32_t s = 0; s < BIT_LENGTH_SYMBOLS; ++s) price[s] = best.codeLengths[s] ? best.codeLengths[s] : 8;
    }
    return best;
}

LengthCoding chooseCoding(const TableState& tables, const TableBlock& block)
{
    static constexpr uint8_t zeros[MAX_TABLE_LENGTHS] = {};
    LengthCoding fresh = codeLengthsAgainst(block.lengths, zeros, false);
    // Deltas need an old length for each new entry, so a first block or a longer table is always
    // sent fresh.
    if (!tables.haveTables || block.lengths.size() > tables.knownLengths) return fresh;
    LengthCoding delta = codeLengthsAgainst(block.lengths, tables.lengths, true);
    return delta.bits < fresh.bits ? delta : fresh;
}

size_t modeBits(const TableBlock& block) { return block.audio ? 4 : 2; }

}  // namespace

size_t tableBlockBits(const TableState& tables, const TableBlock& block)
{
    return modeBits(block) + chooseCoding(tables, block).bits;
}

void writeTableBlock(BitWriter& out, TableState& tables, const TableBlock& block)
{
    // The coding is chosen before tables.lengths is overwritten below, since a delta coding reads
    // the old lengths as its base.
    LengthCoding coding = chooseCoding(tables, block);
    out.put(block.audio ? 1 : 0, 1);
    out.put(coding.keepPrevious ? 1 : 0, 1);
    if (block.audio) out.put(block.channelCount - 1, 2);
    for (uint8_t len : coding.codeLengths) out.put(len, 4);
    std::array<uint16_t, BIT_LENGTH_SYMBOLS> codes;
    buildCanonicalCodes(coding.codeLengths, codes);
    for (LengthSymbol s : coding.symbols) {
        out.put(codes[s.symbol], coding.codeLengths[s.symbol]);
        out.put(s.extra, extraBitsOf(s.symbol));
    }

    // From here the next table block's deltas and writeCode's symbols use these lengths and codes.
    tables.haveTables = true;
    tables.audioMode = block.audio;
    tables.channelCount = block.channelCount;
    tables.tableSize = uint32_t(block.lengths.size());
    tables.knownLengths = tables.tableSize;
    std::copy(block.lengths.begin(), block.lengths.end(), tables.lengths);
    std::span<const uint8_t> lengths(tables.lengths, tables.tableSize);
    std::span<uint16_t> codes16(tables.codes, tables.tableSize);
    if (block.audio) {
        for (uint32_t c = 0; c < block.channelCount; ++c)
            buildCanonicalCodes(lengths.subspan(c * AUDIO_SYMBOLS, AUDIO_SYMBOLS),
                                codes16.subspan(c * AUDIO_SYMBOLS, AUDIO_SYMBOLS));
    } else {
        buildCanonicalCodes(lengths.subspan(0, MAIN_SYMBOLS), codes16.subspan(0, MAIN_SYMBOLS));
        buildCanonicalCodes(lengths.subspan(TableState::DIST_OFFSET, DIST_SYMBOLS),
                            codes16.subspan(TableState::DIST_OFFSET, DIST_SYMBOLS));
        buildCanonicalCodes(lengths.subspan(TableState::REP_OFFSET, REP_SYMBOLS),
                            codes16.subspan(TableState::REP_OFFSET, REP_SYMBOLS));
    }
}

}  // namespace rar2pack
