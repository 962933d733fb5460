#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rar2pack {

// Bits packed most significant first, the order the decoder peeks them in.
struct BitWriter {
    std::vector<uint8_t> bytes;
    uint64_t pending = 0;  // low pendingBits bits not yet stored
    int pendingBits = 0;

    void put(uint32_t value, int count)  // count 0..24
    {
        pending = (pending << count) | (value & ((1u << count) - 1));
        pendingBits += count;
        while (pendingBits >= 8) {
            pendingBits -= 8;
            bytes.push_back(uint8_t(pending >> pendingBits));
        }
    }
    // Pads the last byte with zero bits.
    void finish()
    {
        if (pendingBits > 0) put(0, 8 - pendingBits);
    }
    size_t bitCount() const { return bytes.size() * 8 + size_t(pendingBits); }
};

}  // namespace rar2pack
