#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Reflected CRC-32 (polynomial 0xEDB88320), the checksum of archive headers,
// members and the cipher's key schedule. The table, which the cipher uses, is
// built at compile time, so there is nothing to initialise and no shared
// mutable state; runs of bytes go through libdeflate.
constexpr std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

inline constexpr std::array<uint32_t, 256> crcTable = makeCrcTable();
static_assert(crcTable[1] == 0x77073096u && crcTable[255] == 0x2D02EF8Du);

// Running update without the final inversion: start from 0xFFFFFFFF and
// invert the result to get the usual CRC-32.
uint32_t crcUpdate(uint32_t crc, const void* data, size_t size);

// The usual CRC-32, continued from a previous result (0 to start).
uint32_t crc32Update(uint32_t crc, const void* data, size_t size);
inline uint32_t crc32Of(const void* data, size_t size) { return crc32Update(0, data, size); }
