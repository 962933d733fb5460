#include "huffman_code.h"

#include <algorithm>
#include <vector>

namespace rar2pack {

namespace {

struct Leaf {
    uint32_t count;
    uint16_t symbol;
};

// Depths of an unrestricted Huffman tree over leaves sorted by count, built
// with the two-queue method (leaves and merged nodes both come out in order).
std::vector<int> huffmanDepths(const std::vector<Leaf>& leaves)
{
    size_t n = leaves.size();
    std::vector<uint64_t> weight(2 * n - 1);
    std::vector<int> parent(2 * n - 1, -1);
    for (size_t i = 0; i < n; ++i) weight[i] = leaves[i].count;
    size_t nextLeaf = 0, nextNode = n, made = n;
    auto takeSmallest = [&]() {
        if (nextLeaf < n && (nextNode >= made || weight[nextLeaf] <= weight[nextNode])) return nextLeaf++;
        return nextNode++;
    };
    while (made < 2 * n - 1) {
        size_t a = takeSmallest();
        size_t b = takeSmallest();
        weight[made] = weight[a] + weight[b];
        parent[a] = parent[b] = int(made);
        ++made;
    }
    std::vector<int> depth(2 * n - 1, 0);
    for (size_t i = 2 * n - 1; i-- > 0;)
        if (parent[i] >= 0) depth[i] = depth[size_t(parent[i])] + 1;
    depth.resize(n);
    return depth;
}

// Brings the deepest codes up to maxLength and pays for it by lengthening the
// least frequent of the shorter ones until the code fits (Kraft sum <= 1),
// then spends any slack on the most frequent codes.
void limitDepths(std::vector<int>& depth, int maxLength)
{
    const uint64_t full = uint64_t(1) << maxLength;
    uint64_t kraft = 0;
    for (int& d : depth) {
        d = std::min(d, maxLength);
        kraft += uint64_t(1) << (maxLength - d);
    }
    while (kraft > full) {
        // Leaves are in increasing count order: lengthen the rarest code that
        // is as deep as possible while still short of the limit.
        size_t pick = depth.size();
        for (size_t i = 0; i < depth.size(); ++i)
            if (depth[i] < maxLength && (pick == depth.size() || depth[i] > depth[pick])) pick = i;
        kraft -= uint64_t(1) << (maxLength - depth[pick] - 1);
        ++depth[pick];
    }
    for (size_t i = depth.size(); i-- > 0;) {
        while (depth[i] > 1 && kraft + (uint64_t(1) << (maxLength - depth[i])) <= full) {
            kraft += uint64_t(1) << (maxLength - depth[i]);
            --depth[i];
        }
    }
}

}  // namespace

void buildCodeLengths(std::span<const uint32_t> counts, int maxLength, std::span<uint8_t> lengths)
{
    std::fill(lengths.begin(), lengths.end(), uint8_t(0));
    std::vector<Leaf> leaves;
    for (size_t s = 0; s < counts.size(); ++s)
        if (counts[s] > 0) leaves.push_back({counts[s], uint16_t(s)});
    if (leaves.empty()) return;
    if (leaves.size() == 1) {
        lengths[leaves[0].symbol] = 1;
        return;
    }
    std::sort(leaves.begin(), leaves.end(), [](const Leaf& a, const Leaf& b) {
        return a.count != b.count ? a.count < b.count : a.symbol < b.symbol;
    });
    std::vector<int> depth = huffmanDepths(leaves);
    limitDepths(depth, maxLength);
    for (size_t i = 0; i < leaves.size(); ++i) lengths[leaves[i].symbol] = uint8_t(depth[i]);
}

void buildCanonicalCodes(std::span<const uint8_t> lengths, std::span<uint16_t> codes)
{
    uint32_t countOfLength[16] = {};
    for (uint8_t len : lengths) ++countOfLength[len];
    countOfLength[0] = 0;
    uint32_t nextCode[16] = {};
    uint32_t code = 0;
    for (int len = 1; len < 16; ++len) {
        code = (code + countOfLength[len - 1]) << 1;
        nextCode[len] = code;
    }
    for (size_t s = 0; s < lengths.size(); ++s) codes[s] = lengths[s] ? uint16_t(nextCode[lengths[s]]++) : 0;
}

uint64_t codedBits(std::span<const uint32_t> counts, std::span<const uint8_t> lengths)
{
    uint64_t bits = 0;
    for (size_t s = 0; s < counts.size(); ++s) bits += uint64_t(counts[s]) * lengths[s];
    return bits;
}

}  // namespace rar2pack
