#include "extractor/decode_table.h"

#include <algorithm>
#include <cstring>

namespace {

// The length of the code at the left-aligned bits: the shortest whose limit
// lies above them (limits never decrease with the length, even in damaged
// tables), or 15.
uint32_t codeLength(const DecodeTable& table, uint32_t bits)
{
    const uint32_t* limits = table.limits;
    if (bits < limits[8]) {
        if (bits < limits[4]) return bits < limits[2] ? (bits < limits[1] ? 1 : 2) : (bits < limits[3] ? 3 : 4);
        return bits < limits[6] ? (bits < limits[5] ? 5 : 6) : (bits < limits[7] ? 7 : 8);
    }
    if (bits < limits[12]) return bits < limits[10] ? (bits < limits[9] ? 9 : 10) : (bits < limits[11] ? 11 : 12);
    return bits < limits[14] ? (bits < limits[13] ? 13 : 14) : 15;
}

uint32_t symbolAt(const DecodeTable& table, uint32_t bits, uint32_t length)
{
    uint32_t index = ((bits - table.limits[length - 1]) >> (16 - length)) + table.starts[length];
    return index < table.symbolCount ? table.symbols[index] : table.symbols[0];
}

// count: a power of two, and to aligned to it; four entries per store where
// they fit.
void fillEntries(uint32_t* to, uint32_t count, uint32_t entry)
{
    if (count < 4) {
        for (uint32_t k = 0; k < count; ++k) to[k] = entry;
        return;
    }
    const uint32_t four[4] = {entry, entry, entry, entry};
    for (uint32_t k = 0; k < count; k += 4) memcpy(to + k, four, sizeof four);
}

// Every limit up to QUICK_BITS is a multiple of 1 << (16 - QUICK_BITS) or
// above every bits value, so all bits sharing their first QUICK_BITS bits
// have the same short code, or all a longer one. The codes of one length
// fill the prefixes from the limit below theirs up to their own; both
// limits are multiples of the prefixes one code covers.
void fillQuickEntries(DecodeTable& table)
{
    constexpr uint32_t SHIFT = 16 - QUICK_BITS;
    static_assert(0xFFFF >> SHIFT == QUICK_ENTRIES - 1);
    uint32_t prefix = 0;
    for (uint32_t length = 1; length <= QUICK_BITS; ++length) {
        uint32_t limit = table.limits[length];
        uint32_t end = limit == 0xFFFF ? QUICK_ENTRIES : limit >> SHIFT;
        // Each code of this length covers 1 << (QUICK_BITS - length) prefixes.
        const uint32_t span = 1u << (QUICK_BITS - length);
        while (prefix < end) {
            uint32_t symbol = symbolAt(table, prefix << SHIFT, length);
            uint32_t total = length + (table.extraBits ? table.extraBits[symbol] : 0);
            fillEntries(table.quick + prefix, span,
                        symbol << QUICK_SYMBOL_SHIFT | length << QUICK_LENGTH_SHIFT | total);
            prefix += span;
        }
    }
    for (; prefix < QUICK_ENTRIES; ++prefix) table.quick[prefix] = QUICK_LONG_CODE;
}

// How many symbols have each code length; four partial counts, so that a
// run of equal lengths does not wait on the same counter.
void countLengths(const uint8_t* lengths, uint32_t count, uint32_t (&lengthCount)[16])
{
    uint32_t partial[4][16] = {};
    uint32_t s = 0;
    for (; s + 4 <= count; s += 4)
#pragma GCC unroll 4
        for (uint32_t k = 0; k < 4; ++k) ++partial[k][lengths[s + k] & 15];
    for (; s < count; ++s) ++partial[0][lengths[s] & 15];
    for (uint32_t length = 0; length < 16; ++length)
        lengthCount[length] = partial[0][length] + partial[1][length] + partial[2][length] + partial[3][length];
}

}  // namespace

void buildDecodeTable(const uint8_t* lengths, DecodeTable& table, uint32_t count, const uint8_t* extraBits)
{
    uint32_t lengthCount[16];
    countLengths(lengths, count, lengthCount);
    lengthCount[0] = 0;

    memset(table.symbols, 0, count * sizeof table.symbols[0]);
    table.limits[0] = 0;
    table.starts[0] = 0;
    uint32_t fill[16] = {};
    uint32_t n = 0;
    for (uint32_t length = 1; length <= MAX_CODE_LENGTH; ++length) {
        n = 2 * (n + lengthCount[length]);
        uint32_t limit = n << (15 - length);
        table.limits[length] = limit > 0xFFFF ? 0xFFFF : limit;
        table.starts[length] = table.starts[length - 1] + lengthCount[length - 1];
        fill[length] = table.starts[length];
    }
    for (uint32_t s = 0; s < count; ++s) {
        uint32_t length = lengths[s] & 15;
        if (length != 0) table.symbols[fill[length]++] = s;
    }
    table.symbolCount = count;
    table.extraBits = extraBits;
    fillQuickEntries(table);
}

LongCode decodeLongCode(const DecodeTable& table, uint32_t bits)
{
    bits &= 0xFFFE;
    uint32_t length = codeLength(table, bits);
    return {symbolAt(table, bits, length), length};
}
