#include "extractor/cipher_avx512.h"

#include "extractor/crc32.h"

// GCC 12's intrinsics start the results of unpacks and rotations from a
// deliberately undefined register and then warn about it when inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#include <cstring>

// Sixteen blocks decrypted at once, one 512-bit register per word position
// (a, b, c, d of all sixteen blocks). Every block's key follows from the
// ciphertext before it, so a whole group's keys are known before any of its
// rounds run, and the rounds of different blocks do not depend on each other.
// With one block per register lane, the byte substitution of all 64 bytes of
// a word position is two 128-byte table lookups (vpermi2b), the second only
// for bytes with the top bit set; the scalar rounds spend their time on four
// table loads per word instead. Built for these instructions only; callers
// ask cipherAvx512Supported() first.

#define CIPHER_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

constexpr size_t GROUP_BLOCKS = 16;
constexpr size_t GROUP_BYTES = GROUP_BLOCKS * Rar20Cipher::BLOCK_SIZE;
constexpr int kRounds = 32;

// The substitution table as registers of 64 bytes: its first half, and
// the XOR of both halves, applied only to bytes with their top bit set.
struct SubstRegisters {
    __m512i low0, low1, diff0, diff1;
};

// x ^ S(y): no blend of two lookups, the XOR of both folded into one logic op.
CIPHER_AVX512 inline __m512i xorSubstituted(const SubstRegisters& t, __m512i x, __m512i y)
{
    __m512i low = _mm512_permutex2var_epi8(t.low0, y, t.low1);
    __m512i diff = _mm512_maskz_permutex2var_epi8(_mm512_movepi8_mask(y), t.diff0, y, t.diff1);
    return _mm512_ternarylogic_epi32(x, low, diff, 0x96);
}

// Four registers holding four blocks each, 16 bytes per 128-bit lane, turned
// into four registers of one word position each, and back: the 4 x 4
// transpose of 32-bit words inside each 128-bit lane, its own inverse.
// Register element 4 * lane + i then belongs to block 4 * i + lane; the keys
// are arranged by the same transpose, so the order does not matter.
CIPHER_AVX512 inline void transpose(__m512i& r0, __m512i& r1, __m512i& r2, __m512i& r3)
{
    __m512i t0 = _mm512_unpacklo_epi32(r0, r1);
    __m512i t1 = _mm512_unpackhi_epi32(r0, r1);
    __m512i t2 = _mm512_unpacklo_epi32(r2, r3);
    __m512i t3 = _mm512_unpackhi_epi32(r2, r3);
    r0 = _mm512_unpacklo_epi64(t0, t2);
    r1 = _mm512_unpackhi_epi64(t0, t2);
    r2 = _mm512_unpacklo_epi64(t1, t3);
    r3 = _mm512_unpackhi_epi64(t1, t3);
}

// Each block's key, from the key at the group's start and the ciphertext
// before the block, and after them the key that follows the last block.
// In locals: updated in memory, every step would wait for the store before it.
void groupKeys(const uint32_t key[4], const uint8_t* group, uint32_t (&keys)[GROUP_BLOCKS + 1][4])
{
    uint32_t k0 = key[0], k1 = key[1], k2 = key[2], k3 = key[3];
    for (size_t b = 0;; ++b) {
        keys[b][0] = k0;
        keys[b][1] = k1;
        keys[b][2] = k2;
        keys[b][3] = k3;
        if (b == GROUP_BLOCKS) return;
        const uint8_t* block = group + b * Rar20Cipher::BLOCK_SIZE;
        for (int i = 0; i < 16; i += 4) {
            k0 ^= crcTable[block[i]];
            k1 ^= crcTable[block[i + 1]];
            k2 ^= crcTable[block[i + 2]];
            k3 ^= crcTable[block[i + 3]];
        }
    }
}

// One group's state: a, b, c, d of its 16 blocks, and their keys.
struct GroupState {
    __m512i a, b, c, d;
    __m512i key[4];
};

CIPHER_AVX512 inline void loadGroup(GroupState& g, uint32_t key[4], const uint8_t* group, size_t blocks)
{
    alignas(64) uint32_t keys[GROUP_BLOCKS + 1][4];
    groupKeys(key, group, keys);
    std::memcpy(key, keys[blocks], sizeof keys[blocks]);  // past the blocks that count
    for (int w = 0; w < 4; ++w) g.key[w] = _mm512_load_si512(keys[4 * w]);
    transpose(g.key[0], g.key[1], g.key[2], g.key[3]);
    g.a = _mm512_loadu_si512(group);
    g.b = _mm512_loadu_si512(group + 64);
    g.c = _mm512_loadu_si512(group + 128);
    g.d = _mm512_loadu_si512(group + 192);
    transpose(g.a, g.b, g.c, g.d);
    g.a = _mm512_xor_si512(g.a, g.key[0]);
    g.b = _mm512_xor_si512(g.b, g.key[1]);
    g.c = _mm512_xor_si512(g.c, g.key[2]);
    g.d = _mm512_xor_si512(g.d, g.key[3]);
}

CIPHER_AVX512 inline void mixStep(const SubstRegisters& t, GroupState& g, __m512i k)
{
    __m512i ta = xorSubstituted(t, g.a, _mm512_xor_si512(_mm512_add_epi32(g.c, _mm512_rol_epi32(g.d, 11)), k));
    __m512i tb = xorSubstituted(t, g.b, _mm512_add_epi32(_mm512_xor_si512(g.d, _mm512_rol_epi32(g.c, 17)), k));
    g.a = g.c;
    g.b = g.d;
    g.c = ta;
    g.d = tb;
}

CIPHER_AVX512 inline void storeGroup(const GroupState& g, uint8_t* group)
{
    __m512i o0 = _mm512_xor_si512(g.c, g.key[0]);
    __m512i o1 = _mm512_xor_si512(g.d, g.key[1]);
    __m512i o2 = _mm512_xor_si512(g.a, g.key[2]);
    __m512i o3 = _mm512_xor_si512(g.b, g.key[3]);
    transpose(o0, o1, o2, o3);
    _mm512_storeu_si512(group, o0);
    _mm512_storeu_si512(group + 64, o1);
    _mm512_storeu_si512(group + 128, o2);
    _mm512_storeu_si512(group + 192, o3);
}

// GROUPS groups in flight: one round of one group waits on its lookups about
// as long as the other's round takes to issue. Rounds run backward, four at
// a time so that each one's key word is fixed. Only the first `blocks`
// blocks of the last group count for the key.
template <int GROUPS>
CIPHER_AVX512 void decryptGroups(const SubstRegisters& t, uint32_t key[4], uint8_t* data, size_t blocks = GROUP_BLOCKS)
{
    GroupState g[GROUPS];
    for (int i = 0; i < GROUPS; ++i)
        loadGroup(g[i], key, data + i * GROUP_BYTES, i + 1 == GROUPS ? blocks : GROUP_BLOCKS);
    // Unrolled, so that the groups' state stays in registers.
    for (int step = 0; step < kRounds; step += 4) {
#pragma GCC unroll 4
        for (int keyIndex = 3; keyIndex >= 0; --keyIndex)
#pragma GCC unroll 4
            for (int i = 0; i < GROUPS; ++i) mixStep(t, g[i], g[i].key[keyIndex]);
    }
    for (int i = 0; i < GROUPS; ++i) storeGroup(g[i], data + i * GROUP_BYTES);
}

}  // namespace

bool cipherAvx512Supported()
{
    __builtin_cpu_init();  // may run before the constructors that would do it
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

CIPHER_AVX512 void decryptBlocksAvx512(const Rar20Cipher& cipher, uint32_t runningKey[4], uint8_t* data, size_t size)
{
    SubstRegisters t;
    t.low0 = _mm512_loadu_si512(cipher.substTable);
    t.low1 = _mm512_loadu_si512(cipher.substTable + 64);
    t.diff0 = _mm512_xor_si512(t.low0, _mm512_loadu_si512(cipher.substTable + 128));
    t.diff1 = _mm512_xor_si512(t.low1, _mm512_loadu_si512(cipher.substTable + 192));
    size_t done = 0;
    for (; done + 2 * GROUP_BYTES <= size; done += 2 * GROUP_BYTES) decryptGroups<2>(t, runningKey, data + done);
    for (; done + GROUP_BYTES <= size; done += GROUP_BYTES) decryptGroups<1>(t, runningKey, data + done);
    // The blocks left over as one padded group: a whole group costs less
    // than a few blocks in scalar code.
    size_t blocks = (size - done) / Rar20Cipher::BLOCK_SIZE;
    if (blocks == 0) return;
    alignas(64) uint8_t padded[GROUP_BYTES] = {};
    std::memcpy(padded, data + done, blocks * Rar20Cipher::BLOCK_SIZE);
    decryptGroups<1>(t, runningKey, padded, blocks);
    std::memcpy(data + done, padded, blocks * Rar20Cipher::BLOCK_SIZE);
}
