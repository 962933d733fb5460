#include "extractor/crc32.h"

namespace {

// Eight bytes per step: table k gives the effect of a byte followed by k
// zero bytes, so the eight lookups of one step are independent.
constexpr int CRC_SLICES = 8;
using CrcSliceTables = std::array<std::array<uint32_t, 256>, CRC_SLICES>;

constexpr CrcSliceTables makeCrcSliceTables()
{
    CrcSliceTables tables{};
    tables[0] = crcTable;
    for (int k = 1; k < CRC_SLICES; ++k)
        for (uint32_t i = 0; i < 256; ++i) tables[k][i] = (tables[k - 1][i] >> 8) ^ crcTable[tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr CrcSliceTables crcSlices = makeCrcSliceTables();

uint32_t loadLittleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

uint32_t crcUpdate(uint32_t crc, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const CrcSliceTables& t = crcSlices;
    for (; size >= CRC_SLICES; size -= CRC_SLICES, bytes += CRC_SLICES) {
        uint32_t low = crc ^ loadLittleEndian32(bytes);
        uint32_t high = loadLittleEndian32(bytes + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (size_t i = 0; i < size; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}
