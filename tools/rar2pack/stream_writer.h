#pragma once
#include <cstdint>

#include "bit_writer.h"
#include "block_splitter.h"
#include "decoder_model.h"
#include "lz_symbols.h"

namespace rar2pack {

// Writes symbols with the tables the decoder holds at that point, and the
// table blocks that replace them.
struct StreamWriter {
    BitWriter bits;
    TableState& tables;
    uint32_t channel;  // the multimedia channel the next byte belongs to

    StreamWriter(TableState& t, uint32_t currentChannel) : tables(t), channel(currentChannel) {}

    // Announces the new block with the current tables' switch symbol (unless
    // the decoder reads this block unasked, at the start of a member), then
    // writes it.
    void beginBlock(const TableLayout& layout, const std::vector<uint8_t>& lengths);

    void writeLz(const LzSymbol& s);
    void writeAudio(uint32_t symbol);

    // A symbol the decoder may look at after the member's last step and must
    // not take for a table switch: the shortest-coded other symbol.
    void writeHarmlessSymbol();

private:
    void writeCode(uint32_t index) { bits.put(tables.codes[index], tables.lengths[index]); }
    uint32_t switchSymbolIndex() const;
};

}  // namespace rar2pack
