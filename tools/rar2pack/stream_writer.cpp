/*
 * Turns symbols into codes under the tables in force: beginBlock writes a table switch, then the
 * new table block; an LZ symbol goes out as a main code with extra bits, then an optional distance
 * or repeat code with its own extra bits; audio symbols rotate through the channels, each coded
 * from its own slice of the table.
 */
#include "stream_writer.h"

#include "table_block.h"

namespace rar2pack {

uint32_t StreamWriter::switchSymbolIndex() const
{
    return tables.audioMode ? channel * AUDIO_SYMBOLS + AUDIO_NEW_TABLE_SYMBOL : NEW_TABLE_SYMBOL;
}

void StreamWriter::beginBlock(const TableLayout& layout, const std::vector<uint8_t>& lengths)
{
    // The first block of a stream has no tables in force to switch away from.
    if (tables.haveTables) writeCode(switchSymbolIndex());
    writeTableBlock(bits, tables, TableBlock{layout.audio, layout.channelCount, lengths});
    if (layout.audio && channel >= layout.channelCount) channel = 0;
}

void StreamWriter::writeLz(const LzSymbol& s)
{
    writeCode(s.main);
    bits.put(s.mainExtra, s.mainExtraBits);
    if (s.second == LzSymbol::DISTANCE)
        writeCode(TableState::DIST_OFFSET + s.secondSymbol);
    else if (s.second == LzSymbol::RECENT_LENGTH)
        writeCode(TableState::REP_OFFSET + s.secondSymbol);
    bits.put(s.secondExtra, s.secondExtraBits);
}

void StreamWriter::writeAudio(uint32_t symbol)
{
    writeCode(channel * AUDIO_SYMBOLS + symbol);
    if (++channel >= tables.channelCount) channel = 0;
}

void StreamWriter::writeHarmlessSymbol()
{
    uint32_t first = tables.audioMode ? channel * AUDIO_SYMBOLS : 0;
    uint32_t count = tables.audioMode ? AUDIO_SYMBOLS : MAIN_SYMBOLS;
    uint32_t avoid = switchSymbolIndex();
    // Takes the shortest code in the current range, the lowest index on ties, skipping the switch
    // symbol and any symbol without a code.
    uint32_t best = UINT32_MAX;
    for (uint32_t i = first; i < first + count; ++i)
        if (i != avoid && tables.lengths[i] != 0 && (best == UINT32_MAX || tables.lengths[i] < tables.lengths[best]))
            best = i;
    writeCode(best);
}

}  // namespace rar2pack
