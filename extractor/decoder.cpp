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

// A member decoded in place leaves the window alone.
void resetDecoder(DecoderState& s, uint16_t flags, bool inPlace)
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
    if (!inPlace) clearWindow(s);
    memset(s.previousLengths, 0, sizeof s.previousLengths);
    s.flushPos = 0;
    s.windowPos = 0;
}

// The field after each main symbol's code: a long match's length, a short
// match's distance.
struct MainExtraBits {
    uint8_t bits[MAIN_SYMBOLS];
};
constexpr MainExtraBits mainExtraBits()
{
    MainExtraBits extra{};
    for (uint32_t k = 0; k < SHORT_CODES; ++k) extra.bits[FIRST_SHORT_SYMBOL + k] = SHORT_DIST_BITS[k];
    for (uint32_t k = 0; k < LENGTH_CODES; ++k) extra.bits[FIRST_LONG_SYMBOL + k] = LENGTH_BITS[k];
    return extra;
}
constexpr MainExtraBits MAIN_EXTRA_BITS = mainExtraBits();

// The field after each code-length symbol: the count of a run.
constexpr uint8_t RUN_FIELD_BITS[BIT_LENGTH_SYMBOLS] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
constexpr uint32_t MAX_RUN_FIELD_BITS = 7;

// A table block's code lengths, total of them, as deltas to previous and
// runs; nextSymbol reads a code-length symbol and its field.
template <typename NextSymbol>
void readLengthEntries(NextSymbol nextSymbol, const uint8_t* previous, uint8_t* lengths, uint32_t total)
{
    for (uint32_t i = 0; i < total;) {
        const SymbolField next = nextSymbol();
        if (next.symbol < REPEAT_PREVIOUS_LENGTH) {
            lengths[i] = uint8_t((next.symbol + previous[i]) & 15);
            ++i;
        } else if (next.symbol == REPEAT_PREVIOUS_LENGTH) {
            uint32_t n = next.field + 3;
            uint8_t before = i > 0 ? lengths[i - 1] : 0;  // nothing before the first entry
            for (; n > 0 && i < total; --n) lengths[i++] = before;
        } else {
            uint32_t n = next.symbol == SHORT_ZERO_RUN ? next.field + 3 : next.field + 11;
            for (; n > 0 && i < total; --n) lengths[i++] = 0;
        }
    }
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
    buildDecodeTable(bitLengths, s.bitLengthTable, BIT_LENGTH_SYMBOLS, RUN_FIELD_BITS);

    // Entries past this block's total stay zero: they are a later delta base.
    uint8_t lengths[MAX_TABLE_LENGTHS] = {};
    // Far enough from the input block's end that no refill falls within the
    // block's lengths, they are read on the steps' reader; otherwise with a
    // refill check before each.
    const uint32_t mostBytes = (total * (MAX_CODE_LENGTH + MAX_RUN_FIELD_BITS) + 7) / 8;
    if (in.pos + mostBytes + CURSOR_BITS_AFTER_REFILL / 8 + 8 <= REFILL_AT_LENGTH) {
        BitCursor cursor = cursorAt(in);
        readLengthEntries(
            [&]() {
                refillCursor(cursor);
                return decodeSymbolField(cursor, s.bitLengthTable);
            },
            s.previousLengths, lengths, total);
        storeCursor(in, cursor);
    } else {
        readLengthEntries(
            [&]() {
                if (in.pos > REFILL_AT_LENGTH) refillInput(in, packed);
                uint32_t symbol = decodeSymbol(in, s.bitLengthTable);
                return SymbolField{symbol, readBits(in, RUN_FIELD_BITS[symbol])};
            },
            s.previousLengths, lengths, total);
    }

    if (s.audioMode) {
        for (uint32_t k = 0; k < s.channelCount; ++k)
            buildDecodeTable(lengths + k * AUDIO_SYMBOLS, s.audioTables[k], AUDIO_SYMBOLS);
    } else {
        buildDecodeTable(lengths, s.mainTable, MAIN_SYMBOLS, MAIN_EXTRA_BITS.bits);
        buildDecodeTable(lengths + MAIN_SYMBOLS, s.distTable, DIST_SYMBOLS, DIST_BITS);
        buildDecodeTable(lengths + MAIN_SYMBOLS + DIST_SYMBOLS, s.repTable, REP_SYMBOLS, LENGTH_BITS);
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
// The last piece may run past the match.
template <uint32_t PIECE>
void copyInPieces(uint8_t* to, const uint8_t* from, uint32_t length)
{
    for (uint32_t k = 0; k < length; k += PIECE) memcpy(to + k, from + k, PIECE);
}

// Most matches fit one piece of 16 bytes.
constexpr uint32_t WIDE_PIECE = 16;
constexpr uint32_t NARROW_PIECE = 8;

// A match whose last piece may overwrite up to WIDE_PIECE bytes after it;
// distance reaches no further back than to (0, in the window, copies each
// byte onto itself).
[[gnu::always_inline]] inline void copyNearby(uint8_t* to, uint32_t length, uint32_t distance)
{
    const uint8_t* from = to - distance;
    if (distance >= WIDE_PIECE) {
        copyInPieces<WIDE_PIECE>(to, from, length);
    } else if (distance >= NARROW_PIECE) {
        copyInPieces<NARROW_PIECE>(to, from, length);
    } else if (distance > 0) {
        // Bytes repeat with the distance as period, so also with its first
        // multiple from NARROW_PIECE on: once that far is written, pieces
        // can take over (runs of a byte or a short pattern).
        constexpr uint8_t PERIOD[NARROW_PIECE] = {0, 8, 8, 9, 8, 10, 12, 14};
        const uint32_t period = PERIOD[distance];
        uint32_t k = 0;
        for (; k < length && k < period - distance; ++k) to[k] = from[k];
        for (; k < length; k += NARROW_PIECE) memcpy(to + k, to + k - period, NARROW_PIECE);
    }
}

// Returns the write position after the match. Window bytes the last piece
// runs over are put back.
uint32_t copyMatch(uint8_t* window, uint32_t pos, uint32_t length, uint32_t distance)
{
    if (distance > pos || pos + length + WIDE_PIECE > WINDOW_SIZE) {  // one side wraps, or nearly
        for (uint32_t k = 0; k < length; ++k) {
            window[pos] = window[(pos - distance) & WINDOW_MASK];
            pos = (pos + 1) & WINDOW_MASK;
        }
        return pos;
    }
    uint8_t pastMatch[WIDE_PIECE];
    memcpy(pastMatch, window + pos + length, WIDE_PIECE);
    copyNearby(window + pos, length, distance);
    memcpy(window + pos + length, pastMatch, WIDE_PIECE);
    return pos + length;
}

bool flushDue(uint32_t flushPos, uint32_t windowPos)
{
    return ((flushPos - windowPos) & WINDOW_MASK) < FLUSH_MARGIN && flushPos != windowPos;
}

// Where a run of steps writes, held in locals while it runs: window writes
// could otherwise alias the state and force it back to memory after each
// byte. put and copy write a literal and a match, putBytes a batch of
// multimedia bytes; quiet tells whether the checks between steps would find
// nothing to do on the output side, quietBytes how many one-byte steps the
// run takes until it would not (at least one).

// The ring window: the run goes on while remaining stays at or above
// quietRemaining, where the member wants more output and no flush is due.
struct WindowWrites {
    uint8_t* window;
    uint32_t pos;
    int64_t remaining;
    int64_t quietRemaining;

    void put(uint8_t byte)
    {
        window[pos++] = byte;
        --remaining;
    }
    void copy(uint32_t length, uint32_t distance)
    {
        remaining -= length;
        pos = copyMatch(window, pos, length, distance);
    }
    void putBytes(const uint8_t* bytes, uint32_t count)
    {
        for (uint32_t k = 0; k < count; ++k) {
            window[pos] = bytes[k];
            pos = (pos + 1) & WINDOW_MASK;
        }
        remaining -= count;
    }
    // Masks the write position as the checks between steps would.
    bool quiet()
    {
        pos &= WINDOW_MASK;
        return remaining >= quietRemaining;
    }
    uint64_t quietBytes() const { return remaining >= quietRemaining ? uint64_t(remaining - quietRemaining) + 1 : 1; }
};

WindowWrites windowWrites(const DecoderState& s)
{
    // Each byte written takes one off remaining and one off the room ahead
    // of the write position; the room is all the window just after a flush.
    // A step writes less than the margin, so the room never runs out
    // within one.
    uint32_t room = (s.flushPos - s.windowPos) & WINDOW_MASK;
    if (room == 0) room = WINDOW_SIZE;
    int64_t untilFlush = int64_t(room) - FLUSH_MARGIN;
    return {s.window, s.windowPos, s.remaining, std::max<int64_t>(0, s.remaining - untilFlush)};
}

void storeWrites(DecoderState& s, const WindowWrites& w)
{
    // Writes run forward from windowPos; ending below it, they went round.
    s.dirtyEnd = w.pos < s.windowPos ? WINDOW_SIZE : std::max(s.dirtyEnd, w.pos);
    s.windowPos = w.pos;
    s.remaining = w.remaining;
}

// A member decoded straight into its buffer, as long as the ring window
// would have given the same bytes: a distance of 0 reads as one of the
// whole window, and bytes before the member's first read as the zeros of
// a fresh window. pos counts every byte the steps produced, even past the
// buffer's end, where nothing is written. The run goes on below stopAt.
// UNCHECKED: the run stops MAX_STEP_OUTPUT + WIDE_PIECE bytes before the
// buffer's end, so no write is checked.
template <bool UNCHECKED>
struct BufferWrites {
    uint8_t* buffer;
    size_t size;
    size_t pos;
    size_t stopAt;

    void put(uint8_t byte)
    {
        if (UNCHECKED || pos < size) buffer[pos] = byte;
        ++pos;
    }
    void copy(uint32_t length, uint32_t distance)
    {
        size_t reach = distance == 0 ? WINDOW_SIZE : distance;
        if (UNCHECKED && reach <= pos) {
            copyNearby(buffer + pos, length, uint32_t(reach));
            pos += length;
            return;
        }
        for (uint32_t k = 0; k < length; ++k, ++pos)
            if (pos < size) buffer[pos] = pos >= reach ? buffer[pos - reach] : 0;
    }
    void putBytes(const uint8_t* bytes, uint32_t count)
    {
        if (UNCHECKED) {
            memcpy(buffer + pos, bytes, count);
            pos += count;
            return;
        }
        for (uint32_t k = 0; k < count; ++k) put(bytes[k]);
    }
    bool quiet() const { return pos < stopAt; }
    uint64_t quietBytes() const { return pos < stopAt ? stopAt - pos : 1; }
};

// The match history in locals too: every match reads and updates it, and
// byte writes would otherwise reload it.
struct MatchHistory {
    uint32_t lastLength;
    uint32_t lastDistance;
    uint32_t oldDistances[4];
    uint32_t oldDistanceIndex;
};

MatchHistory matchHistory(const DecoderState& s)
{
    return {s.lastLength,
            s.lastDistance,
            {s.oldDistances[0], s.oldDistances[1], s.oldDistances[2], s.oldDistances[3]},
            s.oldDistanceIndex};
}

void storeHistory(DecoderState& s, const MatchHistory& h)
{
    s.lastLength = h.lastLength;
    s.lastDistance = h.lastDistance;
    memcpy(s.oldDistances, h.oldDistances, sizeof s.oldDistances);
    s.oldDistanceIndex = h.oldDistanceIndex;
}

// The run's input side goes on while the reader stays below the refill
// point and the valid bytes: past them the checks between steps have a
// refill or the used-up test to make.
const uint8_t* stepInputLimit(const BitInput& in) { return cursorLimit(in, std::min(in.top, REFILL_AT_STEP + 1)); }

// A batch of multimedia steps. The batch ends where a step's checks would
// end the run, or when full.
constexpr uint32_t AUDIO_BATCH = 64;
struct AudioBatch {
    BitCursor in;
    const uint8_t* inputLimit;
    uint32_t count;
    uint32_t wanted;
    bool tableFollows;
    bool inputChecked;
};

// One step on channel CHANNEL; false when the batch ends after it.
template <uint32_t CHANNEL>
[[gnu::always_inline]] inline bool audioStep(DecoderState& s, AudioBatch& b, uint8_t* bytes)
{
    uint32_t symbol = decodeSymbol(b.in, s.audioTables[CHANNEL]);
    if (symbol == AUDIO_NEW_TABLE_SYMBOL) {
        b.tableFollows = true;
        return false;
    }
    bytes[b.count++] = predictAudioByte(s.audio, CHANNEL, symbol);
    if (b.in.count < MAX_CODE_LENGTH) {
        refillCursor(b.in);
        if (b.in.next >= b.inputLimit) {
            b.inputChecked = true;
            return false;
        }
    }
    return b.count < b.wanted;
}

// Steps channels FIRST up to the last of a round, each at a fixed place in
// the state. Returns the channel of the step after the batch's last, or
// CHANNELS when the round was completed and the batch goes on.
template <uint32_t FIRST, uint32_t CHANNELS>
[[gnu::always_inline]] inline uint32_t audioRound(DecoderState& s, AudioBatch& b, uint8_t* bytes)
{
    if constexpr (FIRST == CHANNELS) {
        return CHANNELS;
    } else {
        if (!audioStep<FIRST>(s, b, bytes)) return b.tableFollows ? FIRST : (FIRST + 1) % CHANNELS;
        return audioRound<FIRST + 1, CHANNELS>(s, b, bytes);
    }
}

// A batch entering the round at channel, which is below CHANNELS; its bytes
// go to out. They gather in a local array and the batch's fields in a local
// copy first: a byte written anywhere else could alias the predictor, whose
// fields would then go through memory from one byte to the next.
template <uint32_t CHANNELS>
uint32_t audioBatch(DecoderState& s, AudioBatch& batch, uint32_t channel, uint8_t* out)
{
    AudioBatch b = batch;
    uint8_t bytes[AUDIO_BATCH];
    uint32_t next = CHANNELS;
    switch (channel) {
    case 0: next = audioRound<0, CHANNELS>(s, b, bytes); break;
    case 1: next = audioRound<1 % CHANNELS, CHANNELS>(s, b, bytes); break;
    case 2: next = audioRound<2 % CHANNELS, CHANNELS>(s, b, bytes); break;
    default: next = audioRound<3 % CHANNELS, CHANNELS>(s, b, bytes); break;
    }
    while (next == CHANNELS) next = audioRound<0, CHANNELS>(s, b, bytes);
    memcpy(out, bytes, b.count);
    batch = b;
    return next;
}

// Multimedia steps until a check between steps has something to do or a
// table block follows.
template <typename Writes>
void audioSteps(DecoderState& s, PackedInput& packed, DecodeStats* stats, Writes& writes)
{
    AudioBatch b;
    b.in = cursorAt(s.input);
    // Refilled only when under one code's bits are left, the reader stays
    // within 2 bytes of next, not 7: the limit is that much closer.
    b.inputLimit = stepInputLimit(s.input) - (CURSOR_BITS_AFTER_REFILL / 8 - 2);
    b.tableFollows = false;
    b.inputChecked = b.in.next >= b.inputLimit;
    Writes w = writes;
    uint64_t quietBytes = w.quietBytes();
    uint32_t channel = s.currentChannel;
    uint8_t bytes[AUDIO_BATCH];
    do {
        b.count = 0;
        // A reader already at the limit lets one step run, as the checks did.
        b.wanted = b.inputChecked ? 1 : uint32_t(std::min<uint64_t>(AUDIO_BATCH, quietBytes));
        switch (s.channelCount) {
        case 1: channel = audioBatch<1>(s, b, channel, bytes); break;
        case 2: channel = audioBatch<2>(s, b, channel, bytes); break;
        case 3: channel = audioBatch<3>(s, b, channel, bytes); break;
        default: channel = audioBatch<4>(s, b, channel, bytes); break;
        }
        w.putBytes(bytes, b.count);
        quietBytes -= b.count;
        if (stats) stats->multimediaBytes += b.count;
    } while (!b.tableFollows && !b.inputChecked && quietBytes > 0);
    writes = w;
    storeCursor(s.input, b.in);
    s.currentChannel = channel;
    if (b.tableFollows) readCodeLengths(s, packed, stats);
}

// LZ steps until a check between steps has something to do or a table
// block follows. COUNTED: stats is installed (and the steps count into it).
template <typename Writes, bool COUNTED>
void lzSteps(DecoderState& s, PackedInput& packed, DecodeStats* stats, Writes& writes)
{
    BitCursor in = cursorAt(s.input);
    const uint8_t* inputLimit = stepInputLimit(s.input);
    Writes w = writes;
    MatchHistory h = matchHistory(s);
    for (;;) {
        const SymbolField main = decodeSymbolField(in, s.mainTable);
        const uint32_t symbol = main.symbol;
        if (symbol < 256) {
            w.put(uint8_t(symbol));
            if (COUNTED) ++stats->literals;
        } else if (symbol == NEW_TABLE_SYMBOL) {
            if (COUNTED) ++stats->tableSwitches;
            writes = w;
            storeHistory(s, h);
            storeCursor(s.input, in);
            readCodeLengths(s, packed, stats);
            return;
        } else {
            uint32_t length;
            uint32_t distance;
            if (symbol >= FIRST_LONG_SYMBOL) {
                length = LENGTH_BASE[symbol - FIRST_LONG_SYMBOL] + LONG_MATCH_MIN + main.field;
                const SymbolField d = decodeSymbolField(in, s.distTable);
                distance = DIST_BASE[d.symbol] + 1 + d.field;
                length += longMatchBonus(distance);
                if (COUNTED) {
                    ++stats->longMatches;
                    stats->longMatchBonus2000 += distance >= BONUS_DISTANCE_NEAR;
                    stats->longMatchBonus40000 += distance >= BONUS_DISTANCE_FAR;
                }
            } else if (symbol == REPEAT_LAST_SYMBOL) {
                if (COUNTED) ++stats->repeatLast;
                length = h.lastLength;
                distance = h.lastDistance;
            } else if (symbol < FIRST_SHORT_SYMBOL) {
                uint32_t age = symbol - FIRST_RECENT_SYMBOL;  // 0: the newest of the four
                distance = h.oldDistances[(h.oldDistanceIndex - 1 - age) & 3];
                const SymbolField r = decodeSymbolField(in, s.repTable);
                length = LENGTH_BASE[r.symbol] + RECENT_MATCH_MIN + r.field;
                length += recentMatchBonus(distance);
                if (COUNTED) ++stats->recentDistance;
            } else {
                distance = SHORT_DIST_BASE[symbol - FIRST_SHORT_SYMBOL] + 1 + main.field;
                length = SHORT_MATCH_LENGTH;
                if (COUNTED) ++stats->shortMatches;
            }
            // Every match becomes the last one; its repeat sets the same again.
            h.lastLength = length;
            h.lastDistance = distance;
            h.oldDistances[h.oldDistanceIndex++ & 3] = distance;
            w.copy(length, distance);
        }
        refillCursor(in);
        if (!w.quiet() || in.next >= inputLimit) break;
    }
    writes = w;
    storeHistory(s, h);
    storeCursor(s.input, in);
}

template <typename Writes>
void steps(DecoderState& s, PackedInput& packed, DecodeStats* stats, Writes& writes)
{
    if (s.audioMode)
        audioSteps(s, packed, stats, writes);
    else if (stats)
        lzSteps<Writes, true>(s, packed, stats, writes);
    else
        lzSteps<Writes, false>(s, packed, stats, writes);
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

namespace {

// The member through the ring window, delivered a window's worth at a time:
// a solid stream's members share the window, and a member only checked has
// no buffer to decode into.
void decodeThroughWindow(DecoderState& s, PackedInput& packed, MemberOutput& out, DecodeStats* stats)
{
    while (s.remaining >= 0) {
        s.windowPos &= WINDOW_MASK;
        if (s.input.pos > REFILL_AT_STEP) refillInput(s.input, packed);
        if (inputOverrun(s.input)) {
            EXTRACTOR_LOG("Packed data ended before the member was complete.");
            break;
        }
        if (flushDue(s.flushPos, s.windowPos)) flushWindow(s, out);
        WindowWrites writes = windowWrites(s);
        steps(s, packed, stats, writes);
        storeWrites(s, writes);
    }
    readTrailingTables(s, packed, stats);
    flushWindow(s, out);
}

// The member straight into its buffer, with the same outcome as through
// the window: the same checks between steps, and the window's flushes
// counted where they would fall (once more than the window's room less the
// margin is written since the last), since a member whose last step runs
// past its end loses all written since then.
void decodeInPlace(DecoderState& s, PackedInput& packed, MemberOutput& out, DecodeStats* stats)
{
    constexpr size_t UNCHECKED_SLACK = MAX_STEP_OUTPUT + WIDE_PIECE;
    const size_t size = out.size;
    const size_t uncheckedEnd = size > UNCHECKED_SLACK ? size - UNCHECKED_SLACK : 0;
    size_t pos = 0;
    size_t flushed = 0;  // where the window would have been flushed last
    while (pos < size) {
        if (s.input.pos > REFILL_AT_STEP) refillInput(s.input, packed);
        if (inputOverrun(s.input)) {
            EXTRACTOR_LOG("Packed data ended before the member was complete.");
            break;
        }
        if (pos - flushed > WINDOW_SIZE - FLUSH_MARGIN) flushed = pos;
        const size_t stopAt = std::min(size, flushed + (WINDOW_SIZE - FLUSH_MARGIN) + 1);
        if (pos < uncheckedEnd) {
            BufferWrites<true> writes = {out.buffer, size, pos, std::min(stopAt, uncheckedEnd)};
            steps(s, packed, stats, writes);
            pos = writes.pos;
        } else {
            BufferWrites<false> writes = {out.buffer, size, pos, stopAt};
            steps(s, packed, stats, writes);
            pos = writes.pos;
        }
        // The CRC follows while the bytes are still in the cache.
        size_t written = std::min(pos, size);
        out.crc = crc32Update(out.crc, out.buffer + out.count, uint32_t(written - out.count));
        out.count = uint32_t(written);
    }
    readTrailingTables(s, packed, stats);
    if (pos > size) {
        EXTRACTOR_LOG("Fatal! Buffer overrun during decompression!");
        out.count = uint32_t(flushed);
    }
}

}  // namespace

void decompressMember(DecoderState& s, PackedInput& packed, MemberOutput& out, uint16_t flags)
{
    DecodeStats* stats = activeDecodeStats;
    bool inPlace = out.wanted && out.buffer && !(flags & FLAG_SOLID_CONTINUATION);
    resetDecoder(s, flags, inPlace);
    fillInput(s.input, packed);
    if (!(flags & FLAG_SOLID_CONTINUATION)) readCodeLengths(s, packed, stats);

    s.remaining = int64_t(out.size) - 1;
    if (inPlace)
        decodeInPlace(s, packed, out, stats);
    else
        decodeThroughWindow(s, packed, out, stats);
}
