#pragma once
#include <cstdint>
#include <initializer_list>

#include "extractor/rar20_format.h"

// The stream's length and distance tables seen from the writing side: each
// value is turned into (code, extra bits).
namespace rar2pack {

inline constexpr uint32_t MAX_DISTANCE = WINDOW_SIZE - 1;

// Shortest length each kind can express at a distance.
inline constexpr uint32_t minLongLength(uint32_t distance) { return LONG_MATCH_MIN + longMatchBonus(distance); }
inline constexpr uint32_t minRecentLength(uint32_t distance) { return RECENT_MATCH_MIN + recentMatchBonus(distance); }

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
    for (uint32_t code = 0; code < DIST_SYMBOLS; ++code) {
        uint32_t span = 1u << DIST_BITS[code];
        for (uint32_t offset : {0u, span / 2, span - 1}) {
            CodedValue v = codeDistance(DIST_BASE[code] + offset + 1);
            if (v.code != code || v.extra != offset) return false;
        }
    }
    return true;
}
static_assert(distanceCodesAgree());

}  // namespace rar2pack
