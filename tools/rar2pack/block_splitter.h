#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rar2pack {

// The shape of one table block: the three LZ tables, or one table per
// multimedia channel.
struct TableLayout {
    bool audio = false;
    uint32_t channelCount = 1;

    size_t size() const;
};

// Code lengths for a block with these counts. Every sub-table keeps its
// table-switch symbol and at least one other symbol codable, so that a new
// block can always be announced and a harmless symbol always written.
std::vector<uint8_t> blockLengths(const TableLayout& layout, std::vector<uint32_t> counts);

// Groups consecutive units (runs of symbols with their counts) into table
// blocks: a unit starts a new block when coding it with its own table,
// header included, is cheaper than folding it into the current one.
// Returns the index of the first unit of every block.
std::vector<size_t> splitIntoBlocks(const TableLayout& layout, const std::vector<std::vector<uint32_t>>& unitCounts);

}  // namespace rar2pack
