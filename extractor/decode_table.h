#pragma once
#include "extractor/bit_input.h"
#include "extractor/rar20_format.h"

#include <cstdint>

// Canonical Huffman decoding: codes handed out by increasing length and,
// within one length, by increasing symbol, read most significant bit first.
constexpr uint32_t MAX_TABLE_SYMBOLS = MAIN_SYMBOLS;  // the largest alphabet

// Codes of up to QUICK_BITS bits are found with one lookup on the next
// QUICK_BITS bits; longer ones by comparing against the limits.
constexpr uint32_t QUICK_BITS = 10;
constexpr uint32_t QUICK_ENTRIES = 1u << QUICK_BITS;
constexpr uint16_t QUICK_LONG_CODE = 0;  // entry of a prefix of a longer code
constexpr uint32_t QUICK_LENGTH_BITS = 4;
static_assert(MAX_CODE_LENGTH < 1u << QUICK_LENGTH_BITS);
static_assert(MAX_TABLE_SYMBOLS << QUICK_LENGTH_BITS <= 0xFFFF, "an entry holds symbol and length");

struct DecodeTable {
    uint32_t symbolCount;
    uint32_t limits[16];  // left-aligned 16-bit upper bound of the codes of each length
    uint32_t starts[16];  // index in symbols of the first code of each length
    uint32_t symbols[MAX_TABLE_SYMBOLS];
    uint16_t quick[QUICK_ENTRIES];  // symbol << QUICK_LENGTH_BITS | length, or QUICK_LONG_CODE
};

// lengths: count code lengths 0..15 (0 = symbol unused). Entries of symbols
// that no code reaches are 0, so any index below symbolCount is a symbol.
void buildDecodeTable(const uint8_t* lengths, DecodeTable& table, uint32_t count);

struct LongCode {
    uint32_t symbol;
    uint32_t length;
};
LongCode decodeLongCode(const DecodeTable& table, uint32_t bits);

// Always consumes at least one bit and returns a symbol below the table's
// count (0 for an empty table). Reader: BitInput or BitCursor.
template <typename Reader>
inline uint32_t decodeSymbol(Reader& in, const DecodeTable& table)
{
    uint32_t bits = peekBits(in);
    uint32_t entry = table.quick[bits >> (16 - QUICK_BITS)];
    if (entry == QUICK_LONG_CODE) {
        LongCode code = decodeLongCode(table, bits);
        skipBits(in, code.length);
        return code.symbol;
    }
    skipBits(in, entry & ((1u << QUICK_LENGTH_BITS) - 1));
    return entry >> QUICK_LENGTH_BITS;
}
