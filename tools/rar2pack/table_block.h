#pragma once
#include <cstddef>
#include <span>

#include "bit_writer.h"
#include "decoder_model.h"

namespace rar2pack {

// The header of a table block: mode, channel count, and the block's code
// lengths sent through the 19-symbol code-length alphabet, either as they
// are or as differences from the previous block, whichever is shorter.
struct TableBlock {
    bool audio = false;
    uint32_t channelCount = 1;
    std::span<const uint8_t> lengths;  // LZ_TABLE_LENGTHS, or channelCount * AUDIO_SYMBOLS entries
};

// Bits the block would take after `tables` (the mode bits included).
size_t tableBlockBits(const TableState& tables, const TableBlock& block);

// Writes the block and makes it the current one in `tables` (codes included).
void writeTableBlock(BitWriter& out, TableState& tables, const TableBlock& block);

}  // namespace rar2pack
