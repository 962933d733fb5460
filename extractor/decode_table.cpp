#include "extractor/decode_table.h"

#include <cstring>

void buildDecodeTable(const uint8_t* lengths, DecodeTable& table, uint32_t count)
{
    uint32_t lengthCount[16] = {};
    for (uint32_t s = 0; s < count; ++s)
        ++lengthCount[lengths[s] & 15];
    lengthCount[0] = 0;

    memset(table.symbols, 0, sizeof table.symbols);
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
        if (length != 0)
            table.symbols[fill[length]++] = s;
    }
    table.symbolCount = count;
}

uint32_t decodeSymbol(BitInput& in, const DecodeTable& table)
{
    uint32_t bits = peekBits(in) & 0xFFFE;
    const uint32_t* limits = table.limits;
    uint32_t length;
    if (bits < limits[8]) {
        if (bits < limits[4])
            length = bits < limits[2] ? (bits < limits[1] ? 1 : 2) : (bits < limits[3] ? 3 : 4);
        else
            length = bits < limits[6] ? (bits < limits[5] ? 5 : 6) : (bits < limits[7] ? 7 : 8);
    } else if (bits < limits[12]) {
        length = bits < limits[10] ? (bits < limits[9] ? 9 : 10) : (bits < limits[11] ? 11 : 12);
    } else {
        length = bits < limits[14] ? (bits < limits[13] ? 13 : 14) : 15;
    }
    skipBits(in, length);
    uint32_t index = ((bits - limits[length - 1]) >> (16 - length)) + table.starts[length];
    return index < table.symbolCount ? table.symbols[index] : table.symbols[0];
}
