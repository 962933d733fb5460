/*
 * Finds earlier occurrences of the bytes at a position with two tables: hash chains over 3-byte
 * prefixes for long matches, and the latest position of each 2-byte pair for short ones. Stored
 * positions are kept as position+1, so 0 means empty. skipTo inserts positions in increasing
 * order, and findAt searches at a position before inserting it. dropFront rebases every stored
 * position when the front of the data is discarded.
 */
#include "match_finder.h"

#include <algorithm>

namespace rar2pack {

namespace {

uint32_t hash3(const uint8_t* p)
{
    uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    // Multiplicative hash whose top HASH_BITS bits index head3.
    return (v * 0x9E3779B1u) >> (32 - MatchFinder::HASH_BITS);
}

// The exact pair value, so head2 has 65536 entries and distinct pairs never share one.
uint32_t hash2(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

}  // namespace

void MatchFinder::init(uint32_t chainDepth, uint32_t nice, uint64_t historyHint)
{
    maxChainDepth = chainDepth;
    niceLength = nice;
    uint32_t chainSize = 1024;
    while (chainSize < WINDOW_SIZE && chainSize < historyHint) chainSize <<= 1;
    chainMask = chainSize - 1;
    head3.assign(size_t(1) << HASH_BITS, 0);
    head2.assign(size_t(1) << 16, 0);
    previous.assign(chainSize, 0);
    nextPosition = 0;
}

void MatchFinder::dropFront(uint32_t drop)
{
    for (std::vector<uint32_t>* entries : {&head3, &head2, &previous})
        for (uint32_t& entry : *entries) entry = entry > drop ? entry - drop : 0;
    nextPosition -= drop;
}

void MatchFinder::skipTo(std::span<const uint8_t> history, uint32_t end)
{
    const uint8_t* data = history.data();
    uint32_t size = uint32_t(history.size());
    for (; nextPosition < end; ++nextPosition) {
        uint32_t pos = nextPosition;
        if (pos + 2 < size) {
            uint32_t h = hash3(data + pos);
            previous[pos & chainMask] = head3[h];
            head3[h] = pos + 1;
        }
        if (pos + 1 < size) head2[hash2(data + pos)] = pos + 1;
    }
}

void MatchFinder::findAt(std::span<const uint8_t> history, uint32_t pos, uint32_t limit, std::vector<Match>& matches,
                         Match& shortMatch)
{
    matches.clear();
    shortMatch = {0, 0};
    const uint8_t* data = history.data();
    uint32_t maxLength = std::min(limit - pos, MAX_STEP_OUTPUT);
    // Ring slots older than the ring size have been overwritten, so candidates farther back are
    // not followed.
    uint32_t reach = std::min(pos, std::min(MAX_DISTANCE, chainMask + 1));
    if (maxLength >= 2) {
        uint32_t candidate = head2[hash2(data + pos)];
        if (candidate != 0 && pos - (candidate - 1) <= MAX_SHORT_DISTANCE) shortMatch = {2, pos - (candidate - 1)};
    }
    if (maxLength >= 3) {
        uint32_t candidate = head3[hash3(data + pos)];
        uint32_t best = 2;
        for (uint32_t depth = 0; candidate != 0 && depth < maxChainDepth; ++depth) {
            uint32_t from = candidate - 1;
            uint32_t distance = pos - from;
            // Chain positions only decrease, so the first candidate that is too far away ends the
            // walk.
            if (distance > reach) break;
            // A longer match must agree at offset best, so this one byte rejects most candidates.
            // Only strictly longer matches are recorded, so lengths increase.
            if (data[from + best] == data[pos + best]) {
                uint32_t len = matchLength(data, pos, distance, maxLength);
                if (len > best) {
                    best = len;
                    matches.push_back({len, distance});
                    if (len == maxLength || len >= niceLength) break;
                }
            }
            candidate = previous[from & chainMask];
        }
    }
    // Inserting pos after the search keeps it from matching itself.
    skipTo(history, pos + 1);
}

}  // namespace rar2pack
