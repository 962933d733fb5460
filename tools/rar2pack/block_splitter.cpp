/*
 * Prices and groups table blocks. subTables says where each table sits in a block's length array,
 * and blockLengths builds Huffman lengths per table. blockBits costs a block as its table header,
 * written from a fresh TableState, plus its coded symbols. splitIntoBlocks walks the units once,
 * greedily growing the current block.
 */
#include "block_splitter.h"

#include <span>

#include "format_tables.h"
#include "huffman_code.h"
#include "table_block.h"

namespace rar2pack {

namespace {

struct SubTable {
    size_t offset;
    size_t size;
    size_t switchSymbol;
};

std::vector<SubTable> subTables(const TableLayout& layout)
{
    std::vector<SubTable> tables;
    if (layout.audio) {
        for (uint32_t c = 0; c < layout.channelCount; ++c)
            tables.push_back({c * size_t(AUDIO_SYMBOLS), AUDIO_SYMBOLS, AUDIO_NEW_TABLE_SYMBOL});
    } else {
        tables.push_back({0, MAIN_SYMBOLS, NEW_TABLE_SYMBOL});
        // SIZE_MAX marks a table with no switch symbol, whose counts are used as they stand.
        tables.push_back({TableState::DIST_OFFSET, DIST_SYMBOLS, SIZE_MAX});
        tables.push_back({TableState::REP_OFFSET, REP_SYMBOLS, SIZE_MAX});
    }
    return tables;
}

size_t blockBits(const TableLayout& layout, const std::vector<uint32_t>& counts)
{
    std::vector<uint8_t> lengths = blockLengths(layout, counts);
    // A default state prices every header the same, wherever the block lands in the stream.
    TableState fresh;
    size_t header = tableBlockBits(fresh, TableBlock{layout.audio, layout.channelCount, lengths});
    return header + codedBits(counts, lengths);
}

void addCounts(std::vector<uint32_t>& into, const std::vector<uint32_t>& from)
{
    for (size_t i = 0; i < into.size(); ++i) into[i] += from[i];
}

}  // namespace

size_t TableLayout::size() const { return audio ? channelCount * size_t(AUDIO_SYMBOLS) : LZ_TABLE_LENGTHS; }

std::vector<uint8_t> blockLengths(const TableLayout& layout, std::vector<uint32_t> counts)
{
    std::vector<uint8_t> lengths(layout.size());
    for (const SubTable& t : subTables(layout)) {
        std::span<uint32_t> c(counts.data() + t.offset, t.size);
        if (t.switchSymbol != SIZE_MAX) {
            // Forcing a count of at least 1 gives the switch symbol a code even when no unit used
            // it.
            c[t.switchSymbol] = std::max<uint32_t>(c[t.switchSymbol], 1);
            bool other = false;
            for (size_t s = 0; s < t.size && !other; ++s) other = s != t.switchSymbol && c[s] != 0;
            // If nothing but the switch symbol would be codable, symbol 0 gets a count so that a
            // second symbol exists.
            if (!other) c[0] = 1;
        }
        buildCodeLengths(c, MAX_CODE_LENGTH, std::span<uint8_t>(lengths.data() + t.offset, t.size));
    }
    return lengths;
}

std::vector<size_t> splitIntoBlocks(const TableLayout& layout, const std::vector<std::vector<uint32_t>>& unitCounts)
{
    std::vector<size_t> starts;
    if (unitCounts.empty()) return starts;
    starts.push_back(0);
    std::vector<uint32_t> current = unitCounts[0];
    size_t currentBits = blockBits(layout, current);
    for (size_t u = 1; u < unitCounts.size(); ++u) {
        std::vector<uint32_t> merged = current;
        addCounts(merged, unitCounts[u]);
        size_t mergedBits = blockBits(layout, merged);
        size_t unitBits = blockBits(layout, unitCounts[u]);
        // Splits only when strictly cheaper: with currentBits 1000, unitBits 300 and mergedBits
        // 1350, 1300 < 1350 starts a new block, while at mergedBits 1300 merging wins.
        if (currentBits + unitBits < mergedBits) {
            starts.push_back(u);
            current = unitCounts[u];
            currentBits = unitBits;
        } else {
            current = std::move(merged);
            currentBits = mergedBits;
        }
    }
    return starts;
}

}  // namespace rar2pack
