#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "format_tables.h"

namespace rar2pack {

struct Match {
    uint32_t length;
    uint32_t distance;
};

// Hash chains over the byte history. Positions are indices into the history
// the caller passes each time (the same growing buffer throughout); every
// position is inserted exactly once and in order, either while searching it
// or by skipping it.
struct MatchFinder {
    static constexpr int HASH_BITS = 17;

    uint32_t maxChainDepth = 32;
    uint32_t niceLength = MAX_STEP_OUTPUT;  // a match this long ends the search
    uint32_t chainMask = 0;
    std::vector<uint32_t> head3;     // newest position + 1 per 3-byte hash (0 = none)
    std::vector<uint32_t> head2;     // newest position + 1 per 2-byte value
    std::vector<uint32_t> previous;  // older position + 1 in the same chain, by position & chainMask
    uint32_t nextPosition = 0;       // first position not inserted yet

    // historyHint: how many bytes the history may reach (sizes the chains).
    void init(uint32_t chainDepth, uint32_t niceLength, uint64_t historyHint);

    // Positions count from `drop` bytes further on, the history having lost
    // its front; `drop` is a whole number of chain lengths, so each position
    // keeps its chain slot. What lay in the dropped bytes is forgotten.
    void dropFront(uint32_t drop);

    // Inserts positions up to `end` without searching.
    void skipTo(std::span<const uint8_t> history, uint32_t end);

    // Inserts `pos` (== nextPosition) and collects matches starting there that
    // end before `limit`: longer ones only, each at its nearest distance found.
    // Also returns the nearest two-byte match within short-match reach.
    void findAt(std::span<const uint8_t> history, uint32_t pos, uint32_t limit, std::vector<Match>& matches,
                Match& shortMatch);
};

// Length of the common run at `pos` and `pos - distance`, at most maxLength.
inline uint32_t matchLength(const uint8_t* data, uint32_t pos, uint32_t distance, uint32_t maxLength)
{
    const uint8_t* a = data + pos;
    const uint8_t* b = a - distance;
    uint32_t n = 0;
    while (n + 8 <= maxLength) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + uint32_t(__builtin_ctzll(x ^ y) >> 3);
        n += 8;
    }
    while (n < maxLength && a[n] == b[n]) ++n;
    return n;
}

}  // namespace rar2pack
