#pragma once
#include "extractor/bit_input.h"
#include "extractor/rar20_format.h"

#include <cstdint>

// Canonical Huffman decoding: codes handed out by increasing length and,
// within one length, by increasing symbol, read most significant bit first.
constexpr uint32_t MAX_TABLE_SYMBOLS = MAIN_SYMBOLS;  // the largest alphabet

// Codes of up to QUICK_BITS bits are found with one lookup on the next
// QUICK_BITS bits; longer ones by comparing against the limits. An entry
// holds the symbol, its code length and the code length plus the count of
// extra bits that follow the symbol's code (its length or distance field),
// so a step knows how far it reads without another lookup.
constexpr uint32_t QUICK_BITS = 10;
constexpr uint32_t QUICK_ENTRIES = 1u << QUICK_BITS;
constexpr uint32_t QUICK_LONG_CODE = 0;  // entry of a prefix of a longer code
constexpr uint32_t QUICK_SYMBOL_SHIFT = 16;
constexpr uint32_t QUICK_LENGTH_SHIFT = 8;

struct DecodeTable {
    uint32_t symbolCount;
    const uint8_t* extraBits;  // per symbol, or null for none
    uint32_t limits[16];       // left-aligned 16-bit upper bound of the codes of each length
    uint32_t starts[16];       // index in symbols of the first code of each length
    uint32_t symbols[MAX_TABLE_SYMBOLS];
    // symbol << QUICK_SYMBOL_SHIFT | length << QUICK_LENGTH_SHIFT | length
    // plus extra bits, or QUICK_LONG_CODE
    uint32_t quick[QUICK_ENTRIES];
};

// lengths: count code lengths 0..15 (0 = symbol unused). Entries below
// count that no code reaches are 0, so any index below symbolCount is a
// symbol; those above are never read.
// extraBits: how many bits follow each symbol's code (null: none); kept by
// the table, so it must outlive it.
void buildDecodeTable(const uint8_t* lengths, DecodeTable& table, uint32_t count, const uint8_t* extraBits = nullptr);

struct LongCode {
    uint32_t symbol;
    uint32_t length;
};
LongCode decodeLongCode(const DecodeTable& table, uint32_t bits);

// Always consumes at least one bit and returns a symbol below the table's
// count (0 for an empty table).
inline uint32_t decodeSymbol(BitInput& in, const DecodeTable& table)
{
    uint32_t bits = peekBits(in);
    uint32_t entry = table.quick[bits >> (16 - QUICK_BITS)];
    if (entry == QUICK_LONG_CODE) {
        LongCode code = decodeLongCode(table, bits);
        skipBits(in, code.length);
        return code.symbol;
    }
    skipBits(in, (entry >> QUICK_LENGTH_SHIFT) & 0xFF);
    return entry >> QUICK_SYMBOL_SHIFT;
}

// The same on the steps' reader, indexed straight from its bits.
inline uint32_t decodeSymbol(BitCursor& in, const DecodeTable& table)
{
    uint32_t entry = table.quick[in.bits >> (64 - QUICK_BITS)];
    if (entry == QUICK_LONG_CODE) {
        LongCode code = decodeLongCode(table, peekBits(in));
        skipBits(in, code.length);
        return code.symbol;
    }
    skipBits(in, (entry >> QUICK_LENGTH_SHIFT) & 0xFF);
    return entry >> QUICK_SYMBOL_SHIFT;
}

struct SymbolField {
    uint32_t symbol;
    uint32_t field;  // the value of the extra bits after the symbol's code
};

// A symbol and the extra bits after it, in one step of the reader.
inline SymbolField decodeSymbolField(BitCursor& in, const DecodeTable& table)
{
    uint32_t entry = table.quick[in.bits >> (64 - QUICK_BITS)];
    if (entry == QUICK_LONG_CODE) {
        LongCode code = decodeLongCode(table, peekBits(in));
        entry = code.symbol << QUICK_SYMBOL_SHIFT | code.length << QUICK_LENGTH_SHIFT |
                (code.length + (table.extraBits ? table.extraBits[code.symbol] : 0));
    }
    uint32_t length = (entry >> QUICK_LENGTH_SHIFT) & 0xFF;
    uint32_t total = entry & 0xFF;
    uint32_t field = uint32_t((in.bits << length) >> 48) >> (16 - (total - length));
    skipBits(in, total);
    return {entry >> QUICK_SYMBOL_SHIFT, field};
}
