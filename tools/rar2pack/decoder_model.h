#pragma once
#include <cstdint>

#include "format_tables.h"

// The decoder's state as the writer must mirror it: what a symbol means
// depends on it, and in a solid archive it carries from member to member.
namespace rar2pack {

// The last match and the four most recent distances.
struct MatchHistory {
    uint32_t oldDistances[4] = {};
    uint32_t oldIndex = 0;
    uint32_t lastLength = 0;
    uint32_t lastDistance = 0;

    // k = 1 is the newest distance (symbol 257), k = 4 the oldest (260).
    uint32_t recent(uint32_t k) const { return oldDistances[(oldIndex - k) & 3]; }
    void push(uint32_t distance) { oldDistances[oldIndex++ & 3] = distance; }
    void record(uint32_t length, uint32_t distance)
    {
        lastLength = length;
        lastDistance = distance;
        push(distance);
    }
};

// The multimedia predictor and the channel whose byte comes next.
struct AudioState {
    AudioPredictor predictor = {};
    uint32_t currentChannel = 0;

    // Runs the predictor forwards: the symbol that makes the decoder produce
    // `byte` on the current channel. Moves on to the next channel.
    uint32_t encodeByte(uint8_t byte, uint32_t channelCount);
};

// What the decoder knows of the code tables.
struct TableState {
    bool haveTables = false;  // a table block was read since the last reset
    bool audioMode = false;
    uint32_t channelCount = 1;
    uint32_t tableSize = LZ_TABLE_LENGTHS;  // entries of the current block
    // Entries below knownLengths are the delta base of the next block; the
    // rest were not set by the last block, so their value is not relied on.
    uint32_t knownLengths = MAX_TABLE_LENGTHS;
    uint8_t lengths[MAX_TABLE_LENGTHS] = {};
    uint16_t codes[MAX_TABLE_LENGTHS] = {};

    // Offsets of the LZ tables inside the block.
    static constexpr uint32_t DIST_OFFSET = MAIN_SYMBOLS;
    static constexpr uint32_t REP_OFFSET = MAIN_SYMBOLS + DIST_SYMBOLS;
};

struct EncoderState {
    MatchHistory history;
    AudioState audio;
    TableState tables;

    // What a member without the continuation flag starts from.
    void reset() { *this = EncoderState{}; }
};

}  // namespace rar2pack
