#pragma once
#include "extractor/audio_predictor.h"
#include "extractor/bit_input.h"
#include "extractor/decode_table.h"
#include "extractor/packed_input.h"
#include "extractor/rar20_format.h"

#include <cstdint>

// The RAR 2.0 stream: Huffman-coded symbols over an LZ77 ring window of
// 1 MiB, in table blocks that switch between LZ and multimedia decoding.
// The state carries over from one member to the next of a solid archive.

static_assert(AUDIO_SYMBOLS <= MAX_TABLE_SYMBOLS && DIST_SYMBOLS <= MAX_TABLE_SYMBOLS);

// What one member's decoding writes to: the wanted member's buffer, only
// its count and CRC when it is checked without being kept, or nothing for a
// solid predecessor decoded only for its state.
struct MemberOutput {
    bool wanted;
    uint8_t* buffer;  // null: the bytes are counted and checked, not kept
    uint32_t size;    // the member's unpacked size
    uint32_t count;   // bytes delivered so far
    uint32_t crc;     // CRC-32 of those bytes
};

// Appends bytes to the member's buffer (which must have room for them), if
// it has one, and to its CRC, a piece at a time while the piece is still in
// the cache.
void deliverOutput(MemberOutput& output, const uint8_t* bytes, uint32_t count);

struct DecoderState {
    uint8_t* window;    // WINDOW_SIZE bytes, owned by the caller
    uint32_t dirtyEnd;  // bytes from the window's start that may be other than zero
    uint32_t windowPos;
    uint32_t flushPos;
    BitInput input;
    int64_t remaining;  // output bytes still to produce, minus one
    uint32_t lastDistance;
    uint32_t lastLength;
    uint32_t oldDistances[4];
    uint32_t oldDistanceIndex;
    uint8_t previousLengths[MAX_TABLE_LENGTHS];
    bool audioMode;
    uint32_t channelCount;
    uint32_t currentChannel;
    DecodeTable mainTable;
    DecodeTable distTable;
    DecodeTable repTable;
    DecodeTable bitLengthTable;
    DecodeTable audioTables[MAX_AUDIO_CHANNELS];
    AudioPredictor audio;
};

// Zeroes what was written of the window, which is all that is not zero:
// a small member costs only the bytes it used, not the whole window.
void clearWindow(DecoderState& state);

// Decodes one member (flags: its block flags, for the solid continuation).
// Ends on any input: when the member is complete, when its output would
// overrun the buffer, or when the packed data is used up.
void decompressMember(DecoderState& state, PackedInput& packed, MemberOutput& output, uint16_t flags);
