#pragma once
#include "extractor/bit_input.h"

#include <cstdint>

// Canonical Huffman decoding: codes handed out by increasing length and,
// within one length, by increasing symbol, read most significant bit first.
constexpr uint32_t MAX_CODE_LENGTH = 15;
constexpr uint32_t MAX_TABLE_SYMBOLS = 298; // the largest alphabet, the main one

struct DecodeTable {
    uint32_t symbolCount;
    uint32_t limits[16]; // left-aligned 16-bit upper bound of the codes of each length
    uint32_t starts[16]; // index in symbols of the first code of each length
    uint32_t symbols[MAX_TABLE_SYMBOLS];
};

// lengths: count code lengths 0..15 (0 = symbol unused). Entries of symbols
// that no code reaches are 0, so any index below symbolCount is a symbol.
void buildDecodeTable(const uint8_t* lengths, DecodeTable& table, uint32_t count);

// Always consumes at least one bit and returns a symbol below the table's
// count (0 for an empty table).
uint32_t decodeSymbol(BitInput& in, const DecodeTable& table);
