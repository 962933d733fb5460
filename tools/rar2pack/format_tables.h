#pragma once
#include <array>
#include <cstdint>

// The fixed alphabets and length/distance tables of the RAR 2.0 stream, seen
// from the writing side: each value is turned into (code, extra bits).
namespace rarpack {

inline constexpr uint32_t WINDOW_SIZE = 0x100000;
inline constexpr uint32_t MAX_DISTANCE = WINDOW_SIZE - 1;
inline constexpr uint32_t MAX_STEP_LENGTH = 260;

inline constexpr int MAIN_SYMBOLS = 298;
inline constexpr int DIST_SYMBOLS = 48;
inline constexpr int REP_LENGTH_SYMBOLS = 28;
inline constexpr int LZ_TABLE_SIZE = MAIN_SYMBOLS + DIST_SYMBOLS + REP_LENGTH_SYMBOLS;
inline constexpr int AUDIO_SYMBOLS = 257;
inline constexpr int MAX_CHANNELS = 4;
inline constexpr int MAX_TABLE_SIZE = AUDIO_SYMBOLS * MAX_CHANNELS;
inline constexpr int CODE_LENGTH_SYMBOLS = 19;
inline constexpr int MAX_CODE_LENGTH = 15;
static_assert(LZ_TABLE_SIZE == 374 && MAX_TABLE_SIZE == 1028);

inline constexpr int SYMBOL_REPEAT_LAST = 256;
inline constexpr int SYMBOL_RECENT_FIRST = 257;  // 257..260, newest to oldest
inline constexpr int SYMBOL_SHORT_FIRST = 261;   // 261..268
inline constexpr int SYMBOL_NEW_TABLE = 269;
inline constexpr int SYMBOL_LONG_FIRST = 270;  // 270..297
inline constexpr int AUDIO_SYMBOL_NEW_TABLE = 256;

inline constexpr std::array<uint8_t, 28> LENGTH_BASE = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                                        24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
inline constexpr std::array<uint8_t, 28> LENGTH_BITS = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                        2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
static_assert(LENGTH_BASE[27] + (1 << LENGTH_BITS[27]) == 256);

inline constexpr std::array<uint32_t, 48> DIST_BASE = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
inline constexpr std::array<uint8_t, 48> DIST_BITS = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                      7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                                                      15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
static_assert(DIST_BASE[47] + (1u << DIST_BITS[47]) == WINDOW_SIZE);

inline constexpr std::array<uint8_t, 8> SHORT_DIST_BASE = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr std::array<uint8_t, 8> SHORT_DIST_BITS = {2, 2, 3, 4, 5, 6, 6, 6};
inline constexpr uint32_t MAX_SHORT_DISTANCE = 256;
static_assert(SHORT_DIST_BASE[7] + (1 << SHORT_DIST_BITS[7]) == MAX_SHORT_DISTANCE);

// Lengths grow by one at each of these distances (long and recent matches),
// and recent matches get one more from RECENT_BONUS_DISTANCE on.
inline constexpr uint32_t BONUS_DISTANCE_1 = 0x2000;
inline constexpr uint32_t BONUS_DISTANCE_2 = 0x40000;
inline constexpr uint32_t RECENT_BONUS_DISTANCE = 0x101;

inline constexpr uint32_t longMatchBonus(uint32_t distance)
{
    return (distance >= BONUS_DISTANCE_1) + (distance >= BONUS_DISTANCE_2);
}
inline constexpr uint32_t recentMatchBonus(uint32_t distance)
{
    return longMatchBonus(distance) + (distance >= RECENT_BONUS_DISTANCE);
}
// Shortest length each kind can express at a distance.
inline constexpr uint32_t minLongLength(uint32_t distance) { return 3 + longMatchBonus(distance); }
inline constexpr uint32_t minRecentLength(uint32_t distance) { return 2 + recentMatchBonus(distance); }

// A value with its code and extra bits.
struct CodedValue {
    uint8_t code;
    uint8_t extraBits;
    uint32_t extra;
};

// Length field 0..255 (the length less its fixed offset and bonuses).
inline constexpr CodedValue codeLengthField(uint32_t field)
{
    int code = 27;
    while (LENGTH_BASE[code] > field) --code;
    return {uint8_t(code), LENGTH_BITS[code], field - LENGTH_BASE[code]};
}

// Long-match distance 1..WINDOW_SIZE.
inline constexpr CodedValue codeDistance(uint32_t distance)
{
    uint32_t field = distance - 1;
    int code;
    if (field < 4) {
        code = int(field);
    } else if (field < DIST_BASE[34]) {
        int top = 31 - __builtin_clz(field);
        code = 2 * top + int((field >> (top - 1)) & 1);
    } else {
        code = 32 + int(field >> 16);
    }
    return {uint8_t(code), DIST_BITS[code], field - DIST_BASE[code]};
}

// Short-match distance 1..MAX_SHORT_DISTANCE.
inline constexpr CodedValue codeShortDistance(uint32_t distance)
{
    uint32_t field = distance - 1;
    int code = 7;
    while (SHORT_DIST_BASE[code] > field) --code;
    return {uint8_t(code), SHORT_DIST_BITS[code], field - SHORT_DIST_BASE[code]};
}

// Both ends and the middle of every distance code's range map back to it.
constexpr bool distanceCodesAgree()
{
    for (uint32_t code = 0; code < DIST_BASE.size(); ++code) {
        uint32_t span = 1u << DIST_BITS[code];
        for (uint32_t offset : {0u, span / 2, span - 1}) {
            CodedValue v = codeDistance(DIST_BASE[code] + offset + 1);
            if (v.code != code || v.extra != offset) return false;
        }
    }
    return true;
}
static_assert(distanceCodesAgree());

}  // namespace rarpack
