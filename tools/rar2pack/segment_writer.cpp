/*
 * Turns a Plan into one member's bit stream: encodePlan resumes the bit writer from the unfinished
 * byte the codec holds, writes each segment as LZ tokens or as multimedia predictor output, and
 * hands the new unfinished byte back. Both kinds count their symbols per unit, let splitIntoBlocks
 * group units into table blocks, and write each block's table before its symbols. When costs are
 * asked for, each symbol's bits are charged to the region of the byte it starts at.
 */
#include "segment_writer.h"

#include <algorithm>

#include "block_splitter.h"
#include "lz_parser.h"
#include "stream_writer.h"

namespace rar2pack {

namespace {

// Units are where the splitter may start a new table block, so they bound how finely tables follow
// the data; 10000 LZ symbols make three units of 4096, 4096 and 1808.
constexpr size_t LZ_UNIT_SYMBOLS = 4096;
constexpr size_t AUDIO_UNIT_BYTES = 8192;

// Writes symbols in table blocks, one block per group the splitter made.
template <typename CountUnit, typename WriteRange>
void writeBlocks(StreamWriter& writer, const TableLayout& layout, size_t symbolCount, size_t unitSize,
                 CountUnit countUnit, WriteRange writeRange)
{
    std::vector<std::vector<uint32_t>> units;
    for (size_t first = 0; first < symbolCount; first += unitSize) {
        std::vector<uint32_t> counts(layout.size(), 0);
        countUnit(first, std::min(symbolCount, first + unitSize), counts);
        units.push_back(std::move(counts));
    }
    std::vector<size_t> starts = splitIntoBlocks(layout, units);
    for (size_t b = 0; b < starts.size(); ++b) {
        // A block runs from its first unit to the next block's first unit, the last to the end;
        // with starts {0, 2} over three units, block 1 writes symbols 8192 up to symbolCount.
        size_t lastUnit = b + 1 < starts.size() ? starts[b + 1] : units.size();
        std::vector<uint32_t> counts(layout.size(), 0);
        for (size_t u = starts[b]; u < lastUnit; ++u)
            for (size_t i = 0; i < counts.size(); ++i) counts[i] += units[u][i];
        // The table is built from the summed counts of the block's units, so it gives a code to
        // every symbol the block writes.
        writer.beginBlock(layout, blockLengths(layout, counts));
        writeRange(starts[b] * unitSize, std::min(symbolCount, lastUnit * unitSize));
    }
}

bool writeLzSegment(StreamWriter& writer, std::span<const uint8_t> history, const Segment& seg, CodecState& codec,
                    int level, RegionCosts* costs)
{
    std::vector<Token> tokens;
    std::span<const uint8_t> fixedLengths;
    // Given the lengths in force, the parser may pick only symbols they have codes for; when it
    // cannot, the segment fails and encodePlan returns nothing.
    if (seg.keepTables) fixedLengths = std::span<const uint8_t>(codec.decoder.tables.lengths, LZ_TABLE_LENGTHS);
    if (!parseLz(history, seg.start, seg.end, codec.finder, codec.decoder.history, parseSettingsForLevel(level), tokens,
                 fixedLengths))
        return false;
    std::vector<LzSymbol> symbols(tokens.size());
    std::transform(tokens.begin(), tokens.end(), symbols.begin(), symbolOf);
    std::vector<uint32_t> positions(tokens.size());
    // Each token covers `length` bytes, so position i is where token i starts; all of a long
    // match's bits go to the region of its first byte.
    for (uint32_t i = 0, pos = seg.start; i < tokens.size(); pos += tokens[i++].length) positions[i] = pos;
    auto writeRange = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            size_t before = writer.bits.bitCount();
            writer.writeLz(symbols[i]);
            if (costs) costs->add(positions[i], writer.bits.bitCount() - before);
        }
    };
    // No table block: symbols go out under the tables the decoder already has.
    if (seg.keepTables) {
        writeRange(0, symbols.size());
        return true;
    }
    writeBlocks(
        writer, TableLayout{false, 1}, symbols.size(), LZ_UNIT_SYMBOLS,
        [&](size_t from, size_t to, std::vector<uint32_t>& counts) {
            LzCounts c;
            for (size_t i = from; i < to; ++i) c.add(symbols[i]);
            std::copy(c.counts.begin(), c.counts.end(), counts.begin());
        },
        writeRange);
    return true;
}

void writeAudioSegment(StreamWriter& writer, std::span<const uint8_t> history, const Segment& seg, CodecState& codec,
                       RegionCosts* costs)
{
    AudioState& audio = codec.decoder.audio;
    // The same reset beginBlock makes on the writer's channel, so predictor and writer stay on one
    // channel.
    if (audio.currentChannel >= seg.channelCount) audio.currentChannel = 0;
    // Symbol i belongs to channel (firstChannel + i) % channelCount: with firstChannel 1 and two
    // channels, symbols 0, 1, 2 go to channels 1, 0, 1.
    uint32_t firstChannel = audio.currentChannel;
    std::vector<uint16_t> symbols(seg.end - seg.start);
    for (uint32_t i = 0; i < symbols.size(); ++i)
        symbols[i] = uint16_t(audio.encodeByte(history[seg.start + i], seg.channelCount));
    // The finder must still take every position once and in order, so later LZ segments can match
    // into these bytes.
    codec.finder.skipTo(history, seg.end);
    writeBlocks(
        writer, TableLayout{true, seg.channelCount}, symbols.size(), AUDIO_UNIT_BYTES,
        [&](size_t from, size_t to, std::vector<uint32_t>& counts) {
            for (size_t i = from; i < to; ++i) {
                uint32_t channel = uint32_t((firstChannel + i) % seg.channelCount);
                // Counts are laid out channel by channel, AUDIO_SYMBOLS slots each, as the audio
                // table is.
                ++counts[channel * AUDIO_SYMBOLS + symbols[i]];
            }
        },
        [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                size_t before = writer.bits.bitCount();
                writer.writeAudio(symbols[i]);
                if (costs) costs->add(seg.start + uint32_t(i), writer.bits.bitCount() - before);
            }
        });
}

}  // namespace

std::optional<std::vector<uint8_t>> encodePlan(std::span<const uint8_t> history, const Plan& plan, CodecState& codec,
                                               int level, StreamEnd streamEnd, RegionCosts* costs)
{
    if (costs && !plan.empty()) {
        costs->memberStart = plan.front().start;
        uint32_t size = plan.back().end - plan.front().start;
        // Regions cover the plan rounded up: 2500 bytes give three regions, the last holding 452
        // bytes.
        costs->bits.assign((size + RegionCosts::REGION_SIZE - 1) / RegionCosts::REGION_SIZE, 0);
    }
    StreamWriter writer(codec.decoder.tables, codec.decoder.audio.currentChannel);
    // Resumes mid-byte after the previous piece; both are zero when no piece came before.
    writer.bits.pending = codec.pendingBits;
    writer.bits.pendingBits = codec.pendingCount;
    for (const Segment& seg : plan) {
        if (seg.audio)
            writeAudioSegment(writer, history, seg, codec, costs);
        else if (!writeLzSegment(writer, history, seg, codec, level, costs))
            return std::nullopt;
    }
    // Before the next member of a solid stream, one more symbol is written, so the decoder's
    // look-ahead past the last byte reads no table switch.
    if (streamEnd == StreamEnd::MemberBeforeMore) writer.writeHarmlessSymbol();
    // A piece leaves its last byte open, and the codec keeps it so the next piece goes on in the
    // same byte.
    if (streamEnd != StreamEnd::Piece) writer.bits.finish();
    codec.pendingBits = writer.bits.pending;
    codec.pendingCount = writer.bits.pendingBits;
    return std::move(writer.bits.bytes);
}

}  // namespace rar2pack
