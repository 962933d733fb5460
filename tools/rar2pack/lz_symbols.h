#pragma once
#include <array>
#include <cstdint>

#include "decoder_model.h"
#include "format_tables.h"

namespace rar2pack {

enum class TokenKind : uint8_t { Literal, RepeatLast, Recent, Short, Long };

// One step of the LZ stream as the parser chose it.
struct Token {
    TokenKind kind;
    uint8_t recentIndex;  // 1..4 for Recent
    uint16_t length;      // bytes produced
    uint32_t value;       // the byte of a literal, else the distance
};

// A token as symbols: the main symbol, its own extra bits, then for long and
// recent matches a symbol of the distance or recent-length table with its
// extra bits.
struct LzSymbol {
    enum Second : uint8_t { NONE, DISTANCE, RECENT_LENGTH };
    uint16_t main;
    uint8_t mainExtraBits;
    Second second;
    uint8_t secondSymbol;
    uint8_t secondExtraBits;
    uint32_t mainExtra;
    uint32_t secondExtra;
};

inline LzSymbol symbolOf(const Token& t)
{
    LzSymbol s{};
    switch (t.kind) {
    case TokenKind::Literal: s.main = uint16_t(t.value); break;
    case TokenKind::RepeatLast: s.main = REPEAT_LAST_SYMBOL; break;
    case TokenKind::Recent: {
        s.main = uint16_t(FIRST_RECENT_SYMBOL + t.recentIndex - 1);
        CodedValue len = codeLengthField(t.length - minRecentLength(t.value));
        s.second = LzSymbol::RECENT_LENGTH;
        s.secondSymbol = len.code;
        s.secondExtraBits = len.extraBits;
        s.secondExtra = len.extra;
        break;
    }
    case TokenKind::Short: {
        CodedValue dist = codeShortDistance(t.value);
        s.main = uint16_t(FIRST_SHORT_SYMBOL + dist.code);
        s.mainExtraBits = dist.extraBits;
        s.mainExtra = dist.extra;
        break;
    }
    case TokenKind::Long: {
        CodedValue len = codeLengthField(t.length - minLongLength(t.value));
        CodedValue dist = codeDistance(t.value);
        s.main = uint16_t(FIRST_LONG_SYMBOL + len.code);
        s.mainExtraBits = len.extraBits;
        s.mainExtra = len.extra;
        s.second = LzSymbol::DISTANCE;
        s.secondSymbol = dist.code;
        s.secondExtraBits = dist.extraBits;
        s.secondExtra = dist.extra;
        break;
    }
    }
    return s;
}

// How the decoder's match history moves on after a token.
inline void applyToken(MatchHistory& h, const Token& t)
{
    switch (t.kind) {
    case TokenKind::Literal: break;
    case TokenKind::RepeatLast: h.push(h.lastDistance); break;
    case TokenKind::Recent:
    case TokenKind::Short:
    case TokenKind::Long: h.record(t.length, t.value); break;
    }
}

// Symbol counts of the three LZ tables, laid out like a table block.
struct LzCounts {
    std::array<uint32_t, LZ_TABLE_LENGTHS> counts{};

    void add(const LzSymbol& s)
    {
        ++counts[s.main];
        if (s.second == LzSymbol::DISTANCE)
            ++counts[TableState::DIST_OFFSET + s.secondSymbol];
        else if (s.second == LzSymbol::RECENT_LENGTH)
            ++counts[TableState::REP_OFFSET + s.secondSymbol];
    }
};

}  // namespace rar2pack
