#include "extractor/cipher_avx512.h"

#include "extractor/crc32.h"

// GCC 12's intrinsics start the results of unpacks and rotations from a
// deliberately undefined register and then warn about it when inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#include <cstring>

// Sixteen blocks decrypted at once, one 512-bit register per word position
// (a, b, c, d of all sixteen blocks). Every block's key follows from the
// ciphertext before it, so a whole group's keys are known before any of its
// rounds run, and the rounds of different blocks do not depend on each other.
// With one block per register lane, the byte substitution of all 64 bytes of
// a word position is two 128-byte table lookups (vpermi2b) picked by each
// byte's top bit; the scalar rounds spend their time on four table loads
// per word instead. Built for these instructions only; callers ask
// cipherAvx512Supported() first.

#define CIPHER_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

constexpr size_t GROUP_BLOCKS = 16;
constexpr size_t GROUP_BYTES = GROUP_BLOCKS * Rar20Cipher::BLOCK_SIZE;
constexpr int kRounds = 32;

// The substitution table as four registers of 64 bytes.
struct SubstRegisters {
    __m512i low0, low1, high0, high1;
};

CIPHER_AVX512 inline __m512i substitute(const SubstRegisters& t, __m512i x)
{
    __m512i low = _mm512_permutex2var_epi8(t.low0, x, t.low1);
    __m512i high = _mm512_permutex2var_epi8(t.high0, x, t.high1);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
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

void updateKey(uint32_t key[4], const uint8_t* block)
{
    for (int i = 0; i < 16; i += 4) {
        key[0] ^= crcTable[block[i]];
        key[1] ^= crcTable[block[i + 1]];
        key[2] ^= crcTable[block[i + 2]];
        key[3] ^= crcTable[block[i + 3]];
    }
}

CIPHER_AVX512 void decryptGroup(const SubstRegisters& t, uint32_t key[4], uint8_t* group)
{
    alignas(64) uint32_t keys[GROUP_BLOCKS][4];
    for (size_t b = 0; b < GROUP_BLOCKS; ++b) {
        std::memcpy(keys[b], key, sizeof keys[b]);
        updateKey(key, group + b * Rar20Cipher::BLOCK_SIZE);
    }
    __m512i k[4];
    for (int w = 0; w < 4; ++w) k[w] = _mm512_load_si512(keys[4 * w]);
    transpose(k[0], k[1], k[2], k[3]);

    __m512i a = _mm512_loadu_si512(group);
    __m512i b = _mm512_loadu_si512(group + 64);
    __m512i c = _mm512_loadu_si512(group + 128);
    __m512i d = _mm512_loadu_si512(group + 192);
    transpose(a, b, c, d);
    a = _mm512_xor_si512(a, k[0]);
    b = _mm512_xor_si512(b, k[1]);
    c = _mm512_xor_si512(c, k[2]);
    d = _mm512_xor_si512(d, k[3]);
    for (int step = 0; step < kRounds; ++step) {
        __m512i roundKey = k[(kRounds - 1 - step) & 3];
        __m512i ta = _mm512_xor_si512(
            a, substitute(t, _mm512_xor_si512(_mm512_add_epi32(c, _mm512_rol_epi32(d, 11)), roundKey)));
        __m512i tb = _mm512_xor_si512(
            b, substitute(t, _mm512_add_epi32(_mm512_xor_si512(d, _mm512_rol_epi32(c, 17)), roundKey)));
        a = c;
        b = d;
        c = ta;
        d = tb;
    }
    __m512i o0 = _mm512_xor_si512(c, k[0]);
    __m512i o1 = _mm512_xor_si512(d, k[1]);
    __m512i o2 = _mm512_xor_si512(a, k[2]);
    __m512i o3 = _mm512_xor_si512(b, k[3]);
    transpose(o0, o1, o2, o3);
    _mm512_storeu_si512(group, o0);
    _mm512_storeu_si512(group + 64, o1);
    _mm512_storeu_si512(group + 128, o2);
    _mm512_storeu_si512(group + 192, o3);
}

}  // namespace

bool cipherAvx512Supported()
{
    __builtin_cpu_init();  // may run before the constructors that would do it
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

CIPHER_AVX512 size_t decryptGroupsAvx512(Rar20Cipher& cipher, uint8_t* data, size_t size)
{
    SubstRegisters t;
    t.low0 = _mm512_loadu_si512(cipher.substTable);
    t.low1 = _mm512_loadu_si512(cipher.substTable + 64);
    t.high0 = _mm512_loadu_si512(cipher.substTable + 128);
    t.high1 = _mm512_loadu_si512(cipher.substTable + 192);
    size_t done = 0;
    for (; done + GROUP_BYTES <= size; done += GROUP_BYTES) decryptGroup(t, cipher.key, data + done);
    return done;
}
