#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "decoder_model.h"
#include "lz_symbols.h"
#include "match_finder.h"

namespace rar2pack {

struct ParseSettings {
    uint32_t chainDepth;
    uint32_t niceLength;  // a match this long is taken without weighing others
    int passes;           // parses per chunk, each priced by the one before
};

ParseSettings parseSettingsForLevel(int level);  // 1..5

// Splits history[start, end) into tokens of least estimated cost: a shortest
// path over the positions, priced by the symbol statistics of what came
// before, following the decoder's recent distances along each path. The
// finder must hold every position before `start`; it holds those before
// `end` afterwards. `history` (the match state) moves on to the end.
//
// With `fixedLengths` (the lengths of an LZ table block in force) the prices
// are those codes and no symbol without a code is used; the result is false
// when the stretch cannot be coded with them (then `tokens` and `history`
// are of no use).
bool parseLz(std::span<const uint8_t> data, uint32_t start, uint32_t end, MatchFinder& finder, MatchHistory& history,
             const ParseSettings& settings, std::vector<Token>& tokens, std::span<const uint8_t> fixedLengths = {});

}  // namespace rar2pack
