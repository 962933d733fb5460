/*
 * Chooses the LZ tokens for a stretch of the data by cheapest-path parsing, one 64 KiB chunk at a
 * time. For each chunk, findChunkMatches asks the MatchFinder once for every position's candidate
 * matches. pricePass then runs a forward shortest path over the chunk's positions, pricing each
 * step from a Prices table and carrying the decoder's match history along each path. Without fixed
 * lengths, the tokens of each pass are counted and turned into Huffman-length prices for the next
 * pass and for the next chunk, and only the last pass's tokens are kept. With fixed lengths, the
 * prices come from the codes in force and a single pass is made.
 */
#include "lz_parser.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "huffman_code.h"

namespace rar2pack {

namespace {

// Chunks bound the size of pricePass's node array, and they are the unit at which prices are
// refreshed from statistics.
constexpr uint32_t CHUNK_SIZE = 1 << 16;
// Cost of a node that no path has reached yet; pricePass skips such nodes.
constexpr uint32_t UNREACHED = UINT32_MAX;
// Price of a symbol that has no code: steps that need one are never taken.
// Small enough that a few of them summed stay far from UNREACHED.
constexpr uint32_t UNCODABLE = 1u << 24;

// Bits per symbol of the three LZ tables, plus the derived length prices.
struct Prices {
    // Indexed like a table block: main symbols from 0, distance symbols from
    // TableState::DIST_OFFSET, and recent-length symbols from TableState::REP_OFFSET.
    std::array<uint32_t, LZ_TABLE_LENGTHS> symbol{};
    std::array<uint32_t, 256> longLength{};    // main symbol + extra bits, by length field
    std::array<uint32_t, 256> recentLength{};  // recent-length symbol + extra bits, by length field

    // Must run again whenever symbol changes, because both length arrays are derived from it. The
    // index is the bonus-free field 0..255, so a match's length is the field plus its kind's
    // minimum length at that distance.
    void deriveLengthPrices()
    {
        for (uint32_t field = 0; field < 256; ++field) {
            CodedValue v = codeLengthField(field);
            longLength[field] = symbol[FIRST_LONG_SYMBOL + v.code] + v.extraBits;
            recentLength[field] = symbol[TableState::REP_OFFSET + v.code] + v.extraBits;
        }
    }
    uint32_t distance(uint32_t d) const
    {
        CodedValue v = codeDistance(d);
        return symbol[TableState::DIST_OFFSET + v.code] + v.extraBits;
    }
    // Short matches carry their distance code in the main symbol itself, so no second table is
    // priced.
    uint32_t shortMatch(uint32_t d) const
    {
        CodedValue v = codeShortDistance(d);
        return symbol[FIRST_SHORT_SYMBOL + v.code] + v.extraBits;
    }
};

// First guess, before any statistics: literals by their frequency in the
// chunk, matches at typical costs.
Prices initialPrices(std::span<const uint8_t> chunk)
{
    Prices p;
    std::array<uint32_t, 256> freq{};
    for (uint8_t b : chunk) ++freq[b];
    for (int b = 0; b < 256; ++b) {
        // Smoothing keeps unseen bytes finite. In a 65536-byte chunk, a byte seen 4096 times gets
        // a share of 4096.5/65664, about 1/16, giving 4 bits plus 1 = 5. An unseen byte gets
        // 0.5/65664, about 17 bits plus 1 = 18, which is clamped to 15.
        double share = (freq[size_t(b)] + 0.5) / (double(chunk.size()) + 128.0);
        p.symbol[size_t(b)] = uint32_t(std::clamp(std::lround(-std::log2(share)) + 1, 1L, 15L));
    }
    // Guessed prices for the non-literal symbols; they last only until the first pass's counts
    // replace them.
    for (uint32_t s = 256; s < MAIN_SYMBOLS; ++s) p.symbol[s] = 7;
    p.symbol[REPEAT_LAST_SYMBOL] = 5;
    for (uint32_t s = 0; s < DIST_SYMBOLS; ++s) p.symbol[TableState::DIST_OFFSET + s] = 5;
    for (uint32_t s = 0; s < REP_SYMBOLS; ++s) p.symbol[TableState::REP_OFFSET + s] = 3;
    p.deriveLengthPrices();
    return p;
}

// Prices from the code a block of these counts would get; symbols not seen
// yet are priced as rare ones.
Prices pricesFromCounts(const LzCounts& counts)
{
    Prices p;
    std::array<uint8_t, LZ_TABLE_LENGTHS> lengths{};
    std::span<const uint32_t> c(counts.counts);
    std::span<uint8_t> l(lengths);
    buildCodeLengths(c.subspan(0, MAIN_SYMBOLS), MAX_CODE_LENGTH, l.subspan(0, MAIN_SYMBOLS));
    buildCodeLengths(c.subspan(TableState::DIST_OFFSET, DIST_SYMBOLS), MAX_CODE_LENGTH,
                     l.subspan(TableState::DIST_OFFSET, DIST_SYMBOLS));
    buildCodeLengths(c.subspan(TableState::REP_OFFSET, REP_SYMBOLS), MAX_CODE_LENGTH,
                     l.subspan(TableState::REP_OFFSET, REP_SYMBOLS));
    // Length 0 means the pass never used the symbol. A finite but high price still lets the next
    // pass try it.
    for (size_t s = 0; s < LZ_TABLE_LENGTHS; ++s)
        p.symbol[s] = lengths[s] ? lengths[s] : (s < 256 ? 12 : s < MAIN_SYMBOLS ? 11 : 8);
    p.deriveLengthPrices();
    return p;
}

// Prices of the codes in force, for a stretch that must make do with them.
Prices pricesFromLengths(std::span<const uint8_t> lengths)
{
    Prices p;
    // Relax in pricePass drops any step whose summed price reaches UNCODABLE, so no step that
    // needs an uncoded symbol is ever taken.
    for (size_t s = 0; s < LZ_TABLE_LENGTHS; ++s) p.symbol[s] = lengths[s] ? lengths[s] : UNCODABLE;
    p.deriveLengthPrices();
    return p;
}

// The finder's matches for every position of a chunk, found once and priced
// as often as there are passes. Positions inside a forced match have none.
struct ChunkMatches {
    // matches[first[r], first[r+1]) are position r's matches in the order the finder found them,
    // each longer than the one before.
    std::vector<uint32_t> first;  // index into matches, per position (+1 entry)
    std::vector<Match> matches;
    std::vector<Match> shortMatches;  // length 0 when none
    std::vector<uint32_t> forced;     // length of a forced match at the position, else 0
};

// Forcing long matches saves time, but only where any length can be coded.
void findChunkMatches(std::span<const uint8_t> data, uint32_t start, uint32_t end, MatchFinder& finder,
                      const ParseSettings& settings, bool mayForce, ChunkMatches& out)
{
    uint32_t n = end - start;
    out.first.assign(n + 1, 0);
    out.matches.clear();
    out.shortMatches.assign(n, Match{0, 0});
    out.forced.assign(n, 0);
    std::vector<Match> found;
    for (uint32_t r = 0; r < n;) {
        uint32_t pos = start + r;
        // findAt also inserts pos into the finder, which keeps the finder just past r.
        finder.findAt(data, pos, end, found, out.shortMatches[r]);
        out.first[r] = uint32_t(out.matches.size());
        out.matches.insert(out.matches.end(), found.begin(), found.end());
        uint32_t longest = 0, minLength = 0;
        if (!found.empty()) {
            // found.back() is the longest match. Its length is clipped to what a 0..255 length
            // field can code at its distance.
            minLength = minLongLength(found.back().distance);
            longest = std::min(found.back().length, minLength + 255);
        }
        // Near the chunk end room shrinks, so a match that reaches the end qualifies even when it
        // is shorter than niceLength.
        uint32_t room = std::min(end - pos, MAX_STEP_OUTPUT);
        if (mayForce && longest >= std::min(settings.niceLength, room) && longest >= minLength && longest > 0) {
            out.forced[r] = longest;
            // The skipped positions still enter the hash chains so that later positions can match
            // them, but no search is made at them.
            finder.skipTo(data, pos + longest);
            // The skipped positions get empty match ranges, which leaves the forced match as the
            // entry just before first[r+1].
            for (uint32_t k = r + 1; k < r + longest; ++k) out.first[k] = uint32_t(out.matches.size());
            r += longest;
        } else {
            r += 1;
        }
    }
    out.first[n] = uint32_t(out.matches.size());
}

// One node per chunk position plus the end. It holds the cheapest known cost, the position it was
// reached from, the token that got there, and the match history, which is filled in only when the
// node is expanded.
struct Node {
    uint32_t cost;
    uint32_t from;
    Token token;
    MatchHistory history;
};

// One shortest-path pass over a chunk; appends the chosen tokens. False
// when the chunk's end cannot be reached with codable steps.
bool pricePass(std::span<const uint8_t> data, uint32_t start, uint32_t end, const ChunkMatches& cm,
               const Prices& prices, MatchHistory& history, std::vector<Token>& tokens)
{
    const uint8_t* bytes = data.data();
    uint32_t n = end - start;
    std::vector<Node> nodes(n + 1);
    for (Node& node : nodes) node.cost = UNREACHED;
    nodes[0].cost = 0;
    // The other nodes get their history by replaying their incoming token on their predecessor's
    // history, so repeat and recent steps follow the path actually chosen to each node.
    nodes[0].history = history;

    for (uint32_t r = 0; r < n; ++r) {
        Node& here = nodes[r];
        if (here.cost == UNREACHED) continue;
        if (r > 0) {
            here.history = nodes[here.from].history;
            applyToken(here.history, here.token);
        }
        uint32_t pos = start + r;
        auto relax = [&](uint32_t length, uint32_t price, Token token) {
            if (price >= UNCODABLE) return;
            Node& to = nodes[r + length];
            uint32_t cost = here.cost + price;
            // With the strict comparison, the step relaxed first wins ties.
            if (cost < to.cost) {
                to.cost = cost;
                to.from = r;
                to.token = token;
            }
        };
        if (cm.forced[r] != 0) {
            uint32_t length = cm.forced[r];
            const Match& m = cm.matches[cm.first[r + 1] - 1];
            Token t{TokenKind::Long, 0, uint16_t(length), m.distance};
            uint32_t price = prices.longLength[length - minLongLength(m.distance)] + prices.distance(m.distance);
            // Positions inside the forced match are made unreachable, so a path that reaches r
            // must take the whole match and no path can land inside it.
            for (uint32_t k = r + 1; k < r + length; ++k) nodes[k].cost = UNREACHED;
            relax(length, price, t);
            continue;
        }
        const MatchHistory& h = here.history;
        uint32_t room = std::min(n - r, MAX_STEP_OUTPUT);
        relax(1, prices.symbol[bytes[pos]], Token{TokenKind::Literal, 0, 1, bytes[pos]});

        // Offered only if the previous length fits, the source lies inside data (distance at most
        // pos), and the bytes really repeat for the whole length.
        if (h.lastLength != 0 && h.lastLength <= room && h.lastDistance <= pos &&
            matchLength(bytes, pos, h.lastDistance, h.lastLength) == h.lastLength)
            relax(h.lastLength, prices.symbol[REPEAT_LAST_SYMBOL],
                  Token{TokenKind::RepeatLast, 0, uint16_t(h.lastLength), h.lastDistance});

        for (uint32_t k = 1; k <= 4; ++k) {
            uint32_t d = h.recent(k);
            // Skips empty slots, distances that reach before the data, and a distance already
            // offered through a lower slot.
            bool seen = d == 0 || d > pos;
            for (uint32_t j = 1; j < k && !seen; ++j) seen = h.recent(j) == d;
            if (seen) continue;
            uint32_t minLength = minRecentLength(d);
            // If fewer bytes match than minLength, the loop below tries nothing.
            uint32_t longest = matchLength(bytes, pos, d, std::min(room, minLength + 255));
            uint32_t symbolPrice = prices.symbol[FIRST_RECENT_SYMBOL + k - 1];
            for (uint32_t len = minLength; len <= longest; ++len)
                relax(len, symbolPrice + prices.recentLength[len - minLength],
                      Token{TokenKind::Recent, uint8_t(k), uint16_t(len), d});
        }

        const Match& sm = cm.shortMatches[r];
        if (sm.length == 2 && room >= 2)
            relax(2, prices.shortMatch(sm.distance), Token{TokenKind::Short, 0, 2, sm.distance});

        // Later matches lie farther back and are longer, so each adds only the lengths no earlier
        // match covered. For example, matches of length 5 and 9 give lengths up to 5 through the
        // first match and 6..9 through the second, each floored at its own minimum.
        uint32_t shorter = 0;
        for (uint32_t i = cm.first[r]; i < cm.first[r + 1]; ++i) {
            const Match& m = cm.matches[i];
            uint32_t minLength = minLongLength(m.distance);
            uint32_t longest = std::min({m.length, room, minLength + 255});
            uint32_t distPrice = prices.distance(m.distance);
            for (uint32_t len = std::max(shorter + 1, minLength); len <= longest; ++len)
                relax(len, distPrice + prices.longLength[len - minLength],
                      Token{TokenKind::Long, 0, uint16_t(len), m.distance});
            shorter = std::max(shorter, longest);
        }
    }

    // Only uncodable prices can cause this, since otherwise a literal step always exists.
    if (nodes[n].cost == UNREACHED) return false;
    size_t firstNew = tokens.size();
    // Following the from links yields the tokens last first, so they are reversed in place.
    for (uint32_t r = n; r > 0; r = nodes[r].from) tokens.push_back(nodes[r].token);
    std::reverse(tokens.begin() + ptrdiff_t(firstNew), tokens.end());
    // Moves the caller's history over the chosen tokens, as the decoder's history will move.
    for (size_t i = firstNew; i < tokens.size(); ++i) applyToken(history, tokens[i]);
    return true;
}

}  // namespace

// Fields are chainDepth, niceLength and passes. Any level outside 1..4 gets the level-5 settings.
ParseSettings parseSettingsForLevel(int level)
{
    switch (level) {
    case 1: return {4, 24, 1};
    case 2: return {8, 48, 1};
    case 3: return {16, 96, 1};
    case 4: return {32, 128, 2};
    default: return {64, MAX_STEP_OUTPUT, 2};
    }
}

bool parseLz(std::span<const uint8_t> data, uint32_t start, uint32_t end, MatchFinder& finder, MatchHistory& history,
             const ParseSettings& settings, std::vector<Token>& tokens, std::span<const uint8_t> fixedLengths)
{
    // Inserts every position before start that the finder has not yet seen.
    finder.skipTo(data, start);
    bool fixed = !fixedLengths.empty();
    ChunkMatches cm;
    std::optional<Prices> prices;
    // Set once. Forcing is turned off below because a forced length could need a symbol that has
    // no code.
    if (fixed) prices = pricesFromLengths(fixedLengths);
    for (uint32_t chunkStart = start; chunkStart < end;) {
        uint32_t chunkEnd = chunkStart + std::min(CHUNK_SIZE, end - chunkStart);
        findChunkMatches(data, chunkStart, chunkEnd, finder, settings, !fixed, cm);
        // Only the first chunk starts from guessed prices; later chunks start from the previous
        // chunk's last counts.
        if (!prices) prices = initialPrices(data.subspan(chunkStart, chunkEnd - chunkStart));
        int passes = fixed ? 1 : settings.passes;
        for (int pass = 0; pass < passes; ++pass) {
            // Each pass starts from the history at the chunk start, and only the last pass's
            // history is kept.
            MatchHistory trial = history;
            size_t firstNew = tokens.size();
            if (!pricePass(data, chunkStart, chunkEnd, cm, *prices, trial, tokens)) return false;
            if (!fixed) {
                LzCounts counts;
                for (size_t i = firstNew; i < tokens.size(); ++i) counts.add(symbolOf(tokens[i]));
                // These prices serve both the next pass and the first pass of the next chunk.
                prices = pricesFromCounts(counts);
            }
            // Tokens of earlier passes only gathered statistics.
            if (pass + 1 < passes)
                tokens.resize(firstNew);
            else
                history = trial;
        }
        chunkStart = chunkEnd;
    }
    return true;
}

}  // namespace rar2pack
