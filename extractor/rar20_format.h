#pragma once
#include <cstdint>
#include <cstring>

// The RAR 2.0 format as both sides of it see it: the archive's blocks and
// flags, the stream's alphabets, special symbols and length and distance
// tables, and the multimedia predictor's model. The reader and the writer
// include this one copy, so they cannot drift apart; it includes nothing of
// either.

// ---- Archive blocks -------------------------------------------------------

constexpr int MARKER_SIZE = 7;
constexpr uint8_t RAR_MARKER[MARKER_SIZE] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr int MAIN_HEADER_SIZE = 13;
constexpr int BLOCK_HEADER_SIZE = 32;  // a file block's fixed part, before its name
constexpr int MIN_BLOCK_HEADER_SIZE = 7;
constexpr int MAX_NAME_SIZE = 259;

constexpr uint8_t MAIN_BLOCK = 0x73;
constexpr uint8_t FILE_BLOCK = 0x74;
constexpr uint8_t SUB_BLOCK = 0x77;

// Main header flags.
constexpr uint16_t ARCHIVE_SOLID = 0x08;
// File block flags.
constexpr uint16_t FLAG_ENCRYPTED = 0x04;
constexpr uint16_t FLAG_SOLID_CONTINUATION = 0x10;
constexpr int DICTIONARY_SHIFT = 5;  // bits 5..7: a dictionary of 64 KiB << n
constexpr uint16_t FLAG_DATA_FOLLOWS = 0x8000;

constexpr uint8_t METHOD_STORED = 0x30;
constexpr uint8_t MIN_UNPACK_VERSION = 13;
constexpr uint8_t MAX_UNPACK_VERSION = 20;  // also the first version with this cipher

// ---- The stream -----------------------------------------------------------

constexpr uint32_t WINDOW_SIZE = 0x100000;
constexpr uint32_t WINDOW_MASK = WINDOW_SIZE - 1;
static_assert((WINDOW_SIZE & WINDOW_MASK) == 0, "the window is a power-of-two ring");

constexpr uint32_t MAIN_SYMBOLS = 298;
constexpr uint32_t DIST_SYMBOLS = 48;
constexpr uint32_t REP_SYMBOLS = 28;  // lengths of matches at a recent distance
constexpr uint32_t AUDIO_SYMBOLS = 257;
constexpr uint32_t MAX_AUDIO_CHANNELS = 4;
constexpr uint32_t LZ_TABLE_LENGTHS = MAIN_SYMBOLS + DIST_SYMBOLS + REP_SYMBOLS;
constexpr uint32_t MAX_TABLE_LENGTHS = MAX_AUDIO_CHANNELS * AUDIO_SYMBOLS;
static_assert(LZ_TABLE_LENGTHS == 374 && MAX_TABLE_LENGTHS == 1028);
constexpr uint32_t MAX_CODE_LENGTH = 15;

// The code lengths of a table block are themselves coded with 19 symbols:
// 0..15 are deltas to the previous block's length, then three kinds of run.
constexpr uint32_t BIT_LENGTH_SYMBOLS = 19;
constexpr uint32_t REPEAT_PREVIOUS_LENGTH = 16;  // 3..6 copies of the entry before, 2 extra bits
constexpr uint32_t SHORT_ZERO_RUN = 17;          // 3..10 zeros, 3 extra bits
constexpr uint32_t LONG_ZERO_RUN = 18;           // 11..138 zeros, 7 extra bits
static_assert(LONG_ZERO_RUN + 1 == BIT_LENGTH_SYMBOLS);

// Main symbols past the 256 literals.
constexpr uint32_t REPEAT_LAST_SYMBOL = 256;
constexpr uint32_t FIRST_RECENT_SYMBOL = 257;  // 257..260, newest distance to oldest
constexpr uint32_t FIRST_SHORT_SYMBOL = 261;   // 261..268
constexpr uint32_t NEW_TABLE_SYMBOL = 269;
constexpr uint32_t FIRST_LONG_SYMBOL = 270;  // 270..297
constexpr uint32_t AUDIO_NEW_TABLE_SYMBOL = 256;

constexpr uint32_t LENGTH_CODES = 28;
constexpr uint32_t SHORT_CODES = 8;
static_assert(FIRST_LONG_SYMBOL + LENGTH_CODES == MAIN_SYMBOLS);
static_assert(FIRST_SHORT_SYMBOL + SHORT_CODES == NEW_TABLE_SYMBOL);
static_assert(FIRST_RECENT_SYMBOL + 4 == FIRST_SHORT_SYMBOL);
static_assert(REP_SYMBOLS == LENGTH_CODES);

constexpr uint32_t LENGTH_BASE[LENGTH_CODES] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                                24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr uint8_t LENGTH_BITS[LENGTH_CODES] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                               2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
constexpr uint32_t DIST_BASE[DIST_SYMBOLS] = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
constexpr uint8_t DIST_BITS[DIST_SYMBOLS] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                             7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                                             15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
constexpr uint32_t SHORT_DIST_BASE[SHORT_CODES] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr uint8_t SHORT_DIST_BITS[SHORT_CODES] = {2, 2, 3, 4, 5, 6, 6, 6};

// Each base follows on from the range of the one before: the tables agree.
template <uint32_t N>
constexpr bool basesAreContiguous(const uint32_t (&base)[N], const uint8_t (&bits)[N])
{
    for (uint32_t i = 0; i + 1 < N; ++i)
        if (base[i] + (1u << bits[i]) != base[i + 1]) return false;
    return true;
}
static_assert(basesAreContiguous(LENGTH_BASE, LENGTH_BITS));
static_assert(basesAreContiguous(DIST_BASE, DIST_BITS));
static_assert(basesAreContiguous(SHORT_DIST_BASE, SHORT_DIST_BITS));
static_assert(LENGTH_BASE[LENGTH_CODES - 1] + (1u << LENGTH_BITS[LENGTH_CODES - 1]) == 256);
static_assert(DIST_BASE[DIST_SYMBOLS - 1] + (1u << DIST_BITS[DIST_SYMBOLS - 1]) == WINDOW_SIZE);
constexpr uint32_t MAX_SHORT_DISTANCE = SHORT_DIST_BASE[SHORT_CODES - 1] + (1u << SHORT_DIST_BITS[SHORT_CODES - 1]);
static_assert(MAX_SHORT_DISTANCE == 256);

// Lengths grow by one at each of the first two distances (long and recent
// matches), and recent matches by one more from the third on.
constexpr uint32_t BONUS_DISTANCE_NEAR = 0x2000;
constexpr uint32_t BONUS_DISTANCE_FAR = 0x40000;
constexpr uint32_t BONUS_DISTANCE_RECENT = 0x101;

constexpr uint32_t longMatchBonus(uint32_t distance)
{
    return (distance >= BONUS_DISTANCE_FAR) + (distance >= BONUS_DISTANCE_NEAR);
}
constexpr uint32_t recentMatchBonus(uint32_t distance)
{
    return longMatchBonus(distance) + (distance >= BONUS_DISTANCE_RECENT);
}
// The fixed part of each kind's length, before its coded field and bonus.
constexpr uint32_t LONG_MATCH_MIN = 3;
constexpr uint32_t RECENT_MATCH_MIN = 2;
constexpr uint32_t SHORT_MATCH_LENGTH = 2;

// The longest single step: a long match of the largest field, all its extra
// bits set, and both bonuses.
constexpr uint32_t MAX_STEP_OUTPUT = 260;
static_assert(LENGTH_BASE[LENGTH_CODES - 1] + LONG_MATCH_MIN + 31 + 2 == MAX_STEP_OUTPUT);

// ---- The multimedia predictor ---------------------------------------------

// Each byte is coded as its difference from a linear prediction over its own
// channel's history and the byte produced just before (on any channel), with
// weights that adapt every 32 bytes of a channel towards the smallest
// accumulated error.
constexpr int AUDIO_WEIGHTS = 5;
constexpr int AUDIO_ERROR_SUMS = 11;  // no change, then -/+ for each weight
static_assert(AUDIO_ERROR_SUMS == 1 + 2 * AUDIO_WEIGHTS);
constexpr int32_t AUDIO_WEIGHT_MIN = -17;
constexpr int32_t AUDIO_WEIGHT_MAX = 16;
constexpr uint32_t AUDIO_ADAPT_PERIOD = 32;

struct AudioChannel {
    int32_t weights[AUDIO_WEIGHTS];
    int32_t deltas[4];
    int32_t lastDelta;
    uint32_t byteCount;
    int32_t lastByte;
    // What each byte since the last adaptation adds to the error sums, kept
    // until they are needed: its symbol as a signed step times 8, and the
    // four deltas and the channel delta it was predicted with.
    int16_t steps[AUDIO_ADAPT_PERIOD];
    int16_t terms[AUDIO_WEIGHTS][AUDIO_ADAPT_PERIOD];
};

struct AudioPredictor {
    AudioChannel channels[MAX_AUDIO_CHANNELS];
    int32_t channelDelta;  // lastDelta of the byte produced just before, any channel
};

// Eight entries of a channel's history side by side. A step is at most 1024
// from zero and a term 255, so |step -/+ term| and the four of them one lane
// adds up stay far inside 16 bits.
typedef int16_t AudioLanes __attribute__((vector_size(16)));
constexpr uint32_t AUDIO_LANES = sizeof(AudioLanes) / sizeof(int16_t);
static_assert(AUDIO_ADAPT_PERIOD % AUDIO_LANES == 0);
static_assert(AUDIO_ADAPT_PERIOD / AUDIO_LANES * (1024 + 255) < 0x8000);

inline AudioLanes loadAudioLanes(const int16_t* from)
{
    AudioLanes lanes;
    memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

inline AudioLanes absoluteLanes(AudioLanes x)
{
    AudioLanes sign = x >> 15;
    return (x ^ sign) - sign;
}

inline uint32_t addLanes(AudioLanes x)
{
    uint32_t sum = 0;
    for (uint32_t l = 0; l < AUDIO_LANES; ++l) sum += uint32_t(x[l]);
    return sum;
}

// The eleven error sums over the period: the step alone, then step - term
// and step + term for each weight's term.
inline void audioErrorSums(const AudioChannel& v, uint32_t (&sums)[AUDIO_ERROR_SUMS])
{
    AudioLanes alone = {};
    AudioLanes minus[AUDIO_WEIGHTS] = {};
    AudioLanes plus[AUDIO_WEIGHTS] = {};
    for (uint32_t j = 0; j < AUDIO_ADAPT_PERIOD; j += AUDIO_LANES) {
        AudioLanes step = loadAudioLanes(v.steps + j);
        alone += absoluteLanes(step);
        for (int k = 0; k < AUDIO_WEIGHTS; ++k) {
            AudioLanes term = loadAudioLanes(v.terms[k] + j);
            minus[k] += absoluteLanes(step - term);
            plus[k] += absoluteLanes(step + term);
        }
    }
    sums[0] = addLanes(alone);
    for (int k = 0; k < AUDIO_WEIGHTS; ++k) {
        sums[1 + 2 * k] = addLanes(minus[k]);
        sums[2 + 2 * k] = addLanes(plus[k]);
    }
}

// Moves one weight a step towards the history term whose error sum was
// smallest (the first of equal ones).
inline void stepAudioWeight(AudioChannel& v, const uint32_t (&sums)[AUDIO_ERROR_SUMS])
{
    int best = 0;
    for (int i = 1; i < AUDIO_ERROR_SUMS; ++i)
        if (sums[i] < sums[best]) best = i;
    if (best == 0) return;
    int32_t& weight = v.weights[(best - 1) / 2];
    bool increase = (best & 1) == 0;
    if (increase && weight < AUDIO_WEIGHT_MAX)
        ++weight;
    else if (!increase && weight > AUDIO_WEIGHT_MIN)
        --weight;
}

// Moves the channel's history on for its next byte and returns that byte's
// prediction; the byte is then the prediction less the symbol, modulo 256.
inline uint32_t predictAudio(AudioChannel& v, int32_t channelDelta)
{
    const int32_t d0 = v.lastDelta;
    const int32_t d1 = v.lastDelta - v.deltas[0];
    const int32_t d2 = v.deltas[1];
    const int32_t d3 = v.deltas[2];
    v.deltas[0] = d0;
    v.deltas[1] = d1;
    v.deltas[2] = d2;
    v.deltas[3] = d3;
    ++v.byteCount;
    const int32_t* w = v.weights;
    int32_t prediction = 8 * v.lastByte + w[0] * d0 + w[1] * d1 + w[2] * d2 + w[3] * d3 + w[4] * channelDelta;
    return uint32_t(prediction >> 3) & 0xFF;
}

// Learns from the byte just coded with symbol: what it adds to the error
// sums, the deltas, and every 32 bytes a weight step.
inline void learnAudio(AudioPredictor& p, AudioChannel& v, uint32_t symbol, uint8_t byte)
{
    const uint32_t at = (v.byteCount - 1) % AUDIO_ADAPT_PERIOD;
    v.steps[at] = int16_t(int8_t(uint8_t(symbol)) * 8);
    for (int k = 0; k < 4; ++k) v.terms[k][at] = int16_t(v.deltas[k]);
    v.terms[4][at] = int16_t(p.channelDelta);
    v.lastDelta = p.channelDelta = int8_t(uint8_t(byte - uint8_t(v.lastByte)));
    v.lastByte = byte;
    if (v.byteCount % AUDIO_ADAPT_PERIOD == 0) {
        uint32_t sums[AUDIO_ERROR_SUMS];
        audioErrorSums(v, sums);
        stepAudioWeight(v, sums);
    }
}
