#include "extractor/decoder.h"

#include "extractor/archive_headers.h"
#include "extractor/crc32.h"
#include "extractor/debug_log.h"
#include "extractor/decode_stats.h"

#include <algorithm>
#include <cstring>

namespace {

// The window is flushed while more than the longest step is free ahead of
// the write position.
constexpr uint32_t FLUSH_MARGIN = 270;
static_assert(MAX_STEP_OUTPUT < FLUSH_MARGIN);

void resetDecoder(DecoderState& s, uint16_t flags)
{
    s.input.pos = 0;
    s.input.bit = 0;
    if (flags & FLAG_SOLID_CONTINUATION) return;
    memset(&s.audio, 0, sizeof s.audio);
    memset(s.oldDistances, 0, sizeof s.oldDistances);
    s.currentChannel = 0;
    s.oldDistanceIndex = 0;
    s.lastLength = 0;
    s.lastDistance = 0;
    clearWindow(s);
    memset(s.previousLengths, 0, sizeof s.previousLengths);
    s.flushPos = 0;
    s.windowPos = 0;
}

void readCodeLengths(DecoderState& s, PackedInput& packed, DecodeStats* stats)
{
    BitInput& in = s.input;
    if (in.pos > REFILL_AT_TABLE) refillInput(in, packed);
    uint32_t head = peekBits(in);
    s.audioMode = (head & 0x8000) != 0;
    if ((head & 0x4000) == 0) memset(s.previousLengths, 0, sizeof s.previousLengths);
    skipBits(in, 2);

    uint32_t total = LZ_TABLE_LENGTHS;
    if (s.audioMode) {
        s.channelCount = ((head >> 12) & 3) + 1;
        if (s.currentChannel >= s.channelCount) s.currentChannel = 0;
        skipBits(in, 2);
        total = s.channelCount * AUDIO_SYMBOLS;
    }
    if (stats) {
        ++(s.audioMode ? stats->multimediaTableBlocks : stats->lzTableBlocks);
        if (s.audioMode) stats->multimediaChannels = s.channelCount;
    }

    uint8_t bitLengths[BIT_LENGTH_SYMBOLS];
    for (uint8_t& length : bitLengths) length = uint8_t(readBits(in, 4));
    buildDecodeTable(bitLengths, s.bitLengthTable, BIT_LENGTH_SYMBOLS);

    // Entries past this block's total stay zero: they are a later delta base.
    uint8_t lengths[MAX_TABLE_LENGTHS] = {};
    for (uint32_t i = 0; i < total;) {
        if (in.pos > REFILL_AT_LENGTH) refillInput(in, packed);
        uint32_t symbol = decodeSymbol(in, s.bitLengthTable);
        if (symbol < REPEAT_PREVIOUS_LENGTH) {
            lengths[i] = uint8_t((symbol + s.previousLengths[i]) & 15);
            ++i;
        } else if (symbol == REPEAT_PREVIOUS_LENGTH) {
            uint32_t n = readBits(in, 2) + 3;
            uint8_t previous = i > 0 ? lengths[i - 1] : 0;  // nothing before the first entry
            for (; n > 0 && i < total; --n) lengths[i++] = previous;
        } else {
            uint32_t n = symbol == SHORT_ZERO_RUN ? readBits(in, 3) + 3 : readBits(in, 7) + 11;
            for (; n > 0 && i < total; --n) lengths[i++] = 0;
        }
    }

    if (s.audioMode) {
        for (uint32_t k = 0; k < s.channelCount; ++k)
            buildDecodeTable(lengths + k * AUDIO_SYMBOLS, s.audioTables[k], AUDIO_SYMBOLS);
    } else {
        buildDecodeTable(lengths, s.mainTable, MAIN_SYMBOLS);
        buildDecodeTable(lengths + MAIN_SYMBOLS, s.distTable, DIST_SYMBOLS);
        buildDecodeTable(lengths + MAIN_SYMBOLS + DIST_SYMBOLS, s.repTable, REP_SYMBOLS);
    }
    memcpy(s.previousLengths, lengths, sizeof s.previousLengths);
}

void flushWindow(DecoderState& s, MemberOutput& out)
{
    s.windowPos &= WINDOW_MASK;
    if (!out.wanted) {
        s.flushPos = s.windowPos;
        return;
    }
    uint32_t count = (s.windowPos - s.flushPos) & WINDOW_MASK;
    if (uint64_t(out.count) + count > out.size) {
        EXTRACTOR_LOG("Fatal! Buffer overrun during decompression!");
        s.remaining = -1;
        s.flushPos = s.windowPos;
        return;
    }
    uint32_t first = std::min(count, WINDOW_SIZE - s.flushPos);
    deliverOutput(out, s.window + s.flushPos, first);
    deliverOutput(out, s.window, count - first);
    s.flushPos = s.windowPos;
}

// Byte by byte, a match copies what it has just written when the distance
// is below the length. From PIECE bytes of distance on, pieces of PIECE
// bytes read only bytes written before them, so they give the same result.
// The last piece may run past the match into older window bytes, which are
// put back afterwards.
template <uint32_t PIECE>
void copyInPieces(uint8_t* to, const uint8_t* from, uint32_t length)
{
    uint8_t pastMatch[PIECE];
    memcpy(pastMatch, to + length, PIECE);
    for (uint32_t k = 0; k < length; k += PIECE) memcpy(to + k, from + k, PIECE);
    memcpy(to + length, pastMatch, PIECE);
}

// Most matches fit one piece of 16 bytes.
constexpr uint32_t WIDE_PIECE = 16;
constexpr uint32_t NARROW_PIECE = 8;

// Returns the write position after the match.
uint32_t copyMatch(uint8_t* window, uint32_t pos, uint32_t length, uint32_t distance)
{
    if (distance > pos || pos + length + WIDE_PIECE > WINDOW_SIZE) {  // one side wraps, or nearly
        for (uint32_t k = 0; k < length; ++k) {
            window[pos] = window[(pos - distance) & WINDOW_MASK];
            pos = (pos + 1) & WINDOW_MASK;
        }
        return pos;
    }
    uint8_t* to = window + pos;
    const uint8_t* from = to - distance;
    if (distance >= WIDE_PIECE) {
        copyInPieces<WIDE_PIECE>(to, from, length);
    } else if (distance >= NARROW_PIECE) {
        copyInPieces<NARROW_PIECE>(to, from, length);
    } else {
        for (uint32_t k = 0; k < length; ++k) to[k] = from[k];
    }
    return pos + length;
}

bool flushDue(uint32_t flushPos, uint32_t windowPos)
{
    return ((flushPos - windowPos) & WINDOW_MASK) < FLUSH_MARGIN && flushPos != windowPos;
}

// A run of steps between the checks that separate them, with the reader
// and the write side in locals: window writes could otherwise alias the
// state and force it back to memory after each byte. The run goes on while
// those checks would find nothing to do: input below inputEnd needs neither
// a refill nor the used-up test, and while remaining stays at or above
// quietRemaining the member wants more output and no flush is due.
struct StepRun {
    uint8_t* window;
    uint32_t pos;
    int64_t remaining;
    uint32_t inputEnd;
    int64_t quietRemaining;
};

StepRun beginSteps(const DecoderState& s)
{
    // Each byte written takes one off remaining and one off the room ahead
    // of the write position; the room is all the window just after a flush.
    // A step writes less than the margin, so the room never runs out
    // within one.
    uint32_t room = (s.flushPos - s.windowPos) & WINDOW_MASK;
    if (room == 0) room = WINDOW_SIZE;
    int64_t untilFlush = int64_t(room) - FLUSH_MARGIN;
    return {s.window, s.windowPos, s.remaining, std::min(s.input.top, REFILL_AT_STEP + 1),
            std::max<int64_t>(0, s.remaining - untilFlush)};
}

void endSteps(DecoderState& s, const StepRun& run, const BitCursor& in)
{
    // Writes run forward from windowPos; ending below it, they went round.
    s.dirtyEnd = run.pos < s.windowPos ? WINDOW_SIZE : std::max(s.dirtyEnd, run.pos);
    s.windowPos = run.pos;
    s.remaining = run.remaining;
    storeCursor(s.input, in);
}

// Masks the write position as the checks between steps would.
bool nextStepQuiet(StepRun& run, const BitCursor& in)
{
    run.pos &= WINDOW_MASK;
    return run.remaining >= run.quietRemaining && cursorByte(in) < run.inputEnd;
}

// Multimedia steps until a check between steps has something to do or a
// table block follows.
void audioSteps(DecoderState& s, PackedInput& packed, DecodeStats* stats)
{
    BitCursor in = cursorAt(s.input);
    StepRun run = beginSteps(s);
    uint32_t channel = s.currentChannel;
    do {
        uint32_t symbol = decodeSymbol(in, s.audioTables[channel]);
        if (symbol == AUDIO_NEW_TABLE_SYMBOL) {
            endSteps(s, run, in);
            s.currentChannel = channel;
            readCodeLengths(s, packed, stats);
            return;
        }
        run.window[run.pos++] = predictAudioByte(s.audio, channel, symbol);
        if (++channel == s.channelCount) channel = 0;
        --run.remaining;
        if (stats) ++stats->multimediaBytes;
    } while (nextStepQuiet(run, in));
    endSteps(s, run, in);
    s.currentChannel = channel;
}

// LZ steps until a check between steps has something to do or a table
// block follows.
void lzSteps(DecoderState& s, PackedInput& packed, DecodeStats* stats)
{
    BitCursor in = cursorAt(s.input);
    StepRun run = beginSteps(s);
    do {
        uint32_t symbol = decodeSymbol(in, s.mainTable);
        if (symbol < 256) {
            run.window[run.pos++] = uint8_t(symbol);
            --run.remaining;
            if (stats) ++stats->literals;
            continue;
        }
        uint32_t length;
        uint32_t distance;
        if (symbol >= FIRST_LONG_SYMBOL) {
            uint32_t code = symbol - FIRST_LONG_SYMBOL;
            length = LENGTH_BASE[code] + LONG_MATCH_MIN + readBits(in, LENGTH_BITS[code]);
            uint32_t d = decodeSymbol(in, s.distTable);
            distance = DIST_BASE[d] + 1 + readBits(in, DIST_BITS[d]);
            length += longMatchBonus(distance);
            if (stats) {
                ++stats->longMatches;
                stats->longMatchBonus2000 += distance >= BONUS_DISTANCE_NEAR;
                stats->longMatchBonus40000 += distance >= BONUS_DISTANCE_FAR;
            }
        } else if (symbol == NEW_TABLE_SYMBOL) {
            if (stats) ++stats->tableSwitches;
            endSteps(s, run, in);
            readCodeLengths(s, packed, stats);
            return;
        } else if (symbol == REPEAT_LAST_SYMBOL) {
            if (stats) ++stats->repeatLast;
            length = s.lastLength;
            distance = s.lastDistance;
        } else if (symbol < FIRST_SHORT_SYMBOL) {
            uint32_t age = symbol - FIRST_RECENT_SYMBOL;  // 0: the newest of the four
            distance = s.oldDistances[(s.oldDistanceIndex - 1 - age) & 3];
            uint32_t r = decodeSymbol(in, s.repTable);
            length = LENGTH_BASE[r] + RECENT_MATCH_MIN + readBits(in, LENGTH_BITS[r]);
            length += recentMatchBonus(distance);
            if (stats) ++stats->recentDistance;
        } else {
            uint32_t code = symbol - FIRST_SHORT_SYMBOL;
            distance = SHORT_DIST_BASE[code] + 1 + readBits(in, SHORT_DIST_BITS[code]);
            length = SHORT_MATCH_LENGTH;
            if (stats) ++stats->shortMatches;
        }
        // Every match becomes the last one; its repeat sets the same again.
        s.lastLength = length;
        s.lastDistance = distance;
        s.oldDistances[s.oldDistanceIndex++ & 3] = distance;
        run.remaining -= length;
        run.pos = copyMatch(run.window, run.pos, length, distance);
    } while (nextStepQuiet(run, in));
    endSteps(s, run, in);
}

// A member's last step may be followed by the table block its solid
// successor starts with. What is read here may as well be padding or
// garbage; the reads stay bounded either way.
void readTrailingTables(DecoderState& s, PackedInput& packed, DecodeStats* stats)
{
    BitInput& in = s.input;
    if (in.top < in.pos + 5) return;
    if (s.audioMode) {
        if (decodeSymbol(in, s.audioTables[s.currentChannel]) == AUDIO_NEW_TABLE_SYMBOL)
            readCodeLengths(s, packed, stats);
    } else if (decodeSymbol(in, s.mainTable) == NEW_TABLE_SYMBOL) {
        readCodeLengths(s, packed, stats);
    }
}

}  // namespace

void clearWindow(DecoderState& s)
{
    memset(s.window, 0, s.dirtyEnd);
    s.dirtyEnd = 0;
}

void deliverOutput(MemberOutput& out, const uint8_t* bytes, uint32_t count)
{
    if (!out.buffer) {
        out.crc = crc32Update(out.crc, bytes, count);
        out.count += count;
        return;
    }
    constexpr uint32_t CACHED_PIECE = 4096;
    for (uint32_t done = 0; done < count;) {
        uint32_t piece = std::min(count - done, CACHED_PIECE);
        uint8_t* to = out.buffer + out.count;
        memcpy(to, bytes + done, piece);
        out.crc = crc32Update(out.crc, to, piece);
        out.count += piece;
        done += piece;
    }
}

void decompressMember(DecoderState& s, PackedInput& packed, MemberOutput& out, uint16_t flags)
{
    DecodeStats* stats = activeDecodeStats;
    resetDecoder(s, flags);
    fillInput(s.input, packed);
    if (!(flags & FLAG_SOLID_CONTINUATION)) readCodeLengths(s, packed, stats);

    s.remaining = int64_t(out.size) - 1;
    while (s.remaining >= 0) {
        s.windowPos &= WINDOW_MASK;
        if (s.input.pos > REFILL_AT_STEP) refillInput(s.input, packed);
        if (inputOverrun(s.input)) {
            EXTRACTOR_LOG("Packed data ended before the member was complete.");
            break;
        }
        if (flushDue(s.flushPos, s.windowPos)) flushWindow(s, out);
        if (s.audioMode)
            audioSteps(s, packed, stats);
        else
            lzSteps(s, packed, stats);
    }
    readTrailingTables(s, packed, stats);
    flushWindow(s, out);
}
