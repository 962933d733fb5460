/*
 * Keys the RAR 2.0 cipher from a password and decrypts blocks in place. setPassword resets the key
 * and substitution table, shuffles the table with swaps driven by password bytes, builds
 * substWords from it, then encrypts the password blocks so that their ciphertext moves the key on.
 * transform runs the 32 rounds for one or four blocks. decryptBlocks takes each block's key before
 * that block's ciphertext advances the running key, then sends the whole run either to the 512-bit
 * path or to scalar groups of four. chosenPath is set at static initialisation and changed only by
 * setCipherPath.
 */
#include "extractor/cipher.h"

#include "extractor/cipher_avx512.h"
#include "extractor/crc32.h"

#include <cstring>

namespace {

constexpr uint8_t kInitialSubstTable[256] = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,  232, 1,   177, 233, 14,  88,
    219, 25,  223, 195, 244, 90,  87,  239, 153, 137, 255, 199, 147, 70,  92,  66,  246, 13,  216, 40,  62,  29,
    217, 230, 86,  6,   71,  24,  171, 196, 101, 113, 218, 123, 93,  91,  163, 178, 202, 67,  44,  235, 107, 250,
    75,  234, 49,  167, 125, 211, 83,  114, 157, 144, 32,  193, 143, 36,  158, 124, 247, 187, 89,  214, 141, 47,
    121, 228, 61,  130, 213, 194, 174, 251, 97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245,
    63,  11,  164, 200, 31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,  207, 120, 189, 210,
    8,   226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,   122, 38,  155, 170, 69,  172, 252, 238, 39,  134,
    59,  128, 236, 27,  240, 80,  131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201, 133, 74,  64,  20,  129,
    224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180, 58,  10,  118, 26,  102, 12,  50,  132,
    22,  191, 136, 111, 162, 179, 45,  4,   148, 108, 161, 56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241,
    181, 190, 77,  225, 0,   46,  169, 186, 68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,  116, 184,
    160, 96,  109, 37,  30,  106, 140, 104, 150, 5,   204, 117, 112, 84,
};

// Keying only swaps entries, so the table stays a permutation as long as it starts as one.
static_assert(isPermutation(kInitialSubstTable));

constexpr uint32_t kInitialKey[4] = {0xD3A3B879u, 0x3F6D12F7u, 0x7515A235u, 0xA4E7F123u};

constexpr int kRounds = 32;

// Called only with 11 and 17, so both shifts stay below 32.
uint32_t rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

uint32_t loadWord(const uint8_t* p)
{
    // Little-endian, unlike the bit reader's loads: bytes 01 02 03 04 give 0x04030201.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeWord(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

using SubstWords = uint32_t[4][256];

uint32_t substitute(const SubstWords& t, uint32_t x)
{
    // Each row already holds its result in its own byte position with zeros elsewhere, so OR joins
    // them. For x = 0x0000AB00, only row 1 contributes: substTable[0xAB] << 8.
    return t[0][x & 0xFF] | t[1][(x >> 8) & 0xFF] | t[2][(x >> 16) & 0xFF] | t[3][x >> 24];
}

void updateKey(uint32_t key[4], const uint8_t* block)
{
    // Byte i of the block feeds key word i % 4, so bytes 0, 4, 8 and 12 go to key[0]. XOR order
    // does not matter.
    for (int i = 0; i < 16; i += 4) {
        key[0] ^= crcTable[block[i]];
        key[1] ^= crcTable[block[i + 1]];
        key[2] ^= crcTable[block[i + 2]];
        key[3] ^= crcTable[block[i + 3]];
    }
}

// LANES blocks, each with its own key, through the rounds side by side: the
// rounds of one block depend on each other, those of different blocks do
// not. The rounds run forward to encrypt and backward to decrypt.
template <int LANES, bool DECRYPT>
void transform(const SubstWords& t, const uint32_t (*keys)[4], uint8_t* blocks)
{
    uint32_t a[LANES], b[LANES], c[LANES], d[LANES];
    for (int l = 0; l < LANES; ++l) {
        const uint8_t* block = blocks + l * Rar20Cipher::BLOCK_SIZE;
        a[l] = loadWord(block) ^ keys[l][0];
        b[l] = loadWord(block + 4) ^ keys[l][1];
        c[l] = loadWord(block + 8) ^ keys[l][2];
        d[l] = loadWord(block + 12) ^ keys[l][3];
    }
    for (int step = 0; step < kRounds; ++step) {
        // Encryption uses key words 0,1,2,3,0,…; decryption walks the same rounds from the last
        // one, using 3,2,1,0,….
        int keyIndex = (DECRYPT ? kRounds - 1 - step : step) & 3;
        for (int l = 0; l < LANES; ++l) {
            uint32_t k = keys[l][keyIndex];
            uint32_t ta = a[l] ^ substitute(t, (c[l] + rol(d[l], 11)) ^ k);
            uint32_t tb = b[l] ^ substitute(t, (d[l] ^ rol(c[l], 17)) + k);
            // ta and tb are computed from the old c and d before those values are shifted into a
            // and b.
            a[l] = c[l];
            b[l] = d[l];
            c[l] = ta;
            d[l] = tb;
        }
    }
    for (int l = 0; l < LANES; ++l) {
        uint8_t* block = blocks + l * Rar20Cipher::BLOCK_SIZE;
        // Stored as c, d, a, b: the halves are swapped, so running the rounds with the key order
        // reversed undoes them.
        storeWord(block, c[l] ^ keys[l][0]);
        storeWord(block + 4, d[l] ^ keys[l][1]);
        storeWord(block + 8, a[l] ^ keys[l][2]);
        storeWord(block + 12, b[l] ^ keys[l][3]);
    }
}

// Four blocks at a time fill the time one block's round spends waiting on
// its lookups.
constexpr int DECRYPT_LANES = 4;

// Each block's key is taken before its ciphertext moves the running key on.
template <int LANES>
void decryptLanes(const SubstWords& t, uint32_t runningKey[4], uint8_t* blocks)
{
    uint32_t keys[LANES][4];
    for (int l = 0; l < LANES; ++l) {
        // Each key is copied before the running key moves past this block. All keys are taken from
        // the ciphertext before transform overwrites it with plaintext.
        std::memcpy(keys[l], runningKey, sizeof keys[l]);
        updateKey(runningKey, blocks + l * Rar20Cipher::BLOCK_SIZE);
    }
    transform<LANES, true>(t, keys, blocks);
}

CipherPath fastestPath() { return cipherAvx512Supported() ? CipherPath::Avx512 : CipherPath::Scalar; }

// Set during static initialisation; cipherAvx512Supported initialises CPU detection itself, so
// this is not too early.
CipherPath chosenPath = fastestPath();

}  // namespace

CipherPath cipherPath() { return chosenPath; }

bool setCipherPath(CipherPath path)
{
    if (path == CipherPath::Avx512 && !cipherAvx512Supported()) return false;
    chosenPath = path;
    return true;
}

void Rar20Cipher::encryptBlock(uint8_t block[BLOCK_SIZE])
{
    // The key then moves on by the output, which is the ciphertext, the same rule decryption
    // follows.
    transform<1, false>(substWords, &key, block);
    updateKey(key, block);
}

void Rar20Cipher::decryptBlock(uint8_t block[BLOCK_SIZE])
{
    uint8_t ciphertext[BLOCK_SIZE];
    // transform overwrites the block, but the key must advance by the ciphertext.
    std::memcpy(ciphertext, block, BLOCK_SIZE);
    transform<1, true>(substWords, &key, block);
    updateKey(key, ciphertext);
}

void Rar20Cipher::decryptBlocks(uint32_t runningKey[4], uint8_t* data, size_t size) const
{
    if (chosenPath == CipherPath::Avx512) {
        decryptBlocksAvx512(*this, runningKey, data, size);
        return;
    }
    constexpr size_t GROUP = DECRYPT_LANES * BLOCK_SIZE;
    size_t offset = 0;
    // For size 100: one 64-byte group, then two single blocks up to byte 96; the last 4 bytes are
    // left untouched.
    for (; offset + GROUP <= size; offset += GROUP) decryptLanes<DECRYPT_LANES>(substWords, runningKey, data + offset);
    for (; offset + BLOCK_SIZE <= size; offset += BLOCK_SIZE) decryptLanes<1>(substWords, runningKey, data + offset);
}

void Rar20Cipher::setPassword(const char* password)
{
    // Starting from the fixed state makes each call independent of earlier keying.
    std::memcpy(key, kInitialKey, sizeof key);
    std::memcpy(substTable, kInitialSubstTable, sizeof substTable);

    // One spare zero byte past the longest password: an odd length reads it.
    uint8_t p[MAX_PASSWORD + 1] = {};
    // A null password is keyed as the empty one, and the length is capped at 255.
    uint32_t length = password ? uint32_t(strnlen(password, MAX_PASSWORD)) : 0;
    std::memcpy(p, password ? password : "", length);

    for (unsigned j = 0; j < 256; ++j) {
        for (uint32_t i = 0; i < length; i += 2) {
            unsigned n2 = crcTable[(p[i + 1] + j) & 0xFF] & 0xFF;
            unsigned n1 = crcTable[(p[i] - j) & 0xFF] & 0xFF;
            // At most 255 swaps per pair, since n1 steps mod 256 until it meets n2; when the two
            // are equal, nothing is swapped.
            for (unsigned k = 1; n1 != n2; n1 = (n1 + 1) & 0xFF, ++k) {
                uint8_t t = substTable[n1];
                substTable[n1] = substTable[(n1 + i + k) & 0xFF];
                substTable[(n1 + i + k) & 0xFF] = t;
            }
        }
    }
    // Must follow the shuffle: transform reads only substWords.
    for (int k = 0; k < 4; ++k)
        for (int x = 0; x < 256; ++x) substWords[k][x] = uint32_t(substTable[x]) << (8 * k);
    // p holds 256 bytes, so for a length of 255 the last block, 240 to 256, still fits.
    for (uint32_t i = 0; i < length; i += BLOCK_SIZE) encryptBlock(p + i);
    // The buffer held the password.
    volatile uint8_t* wipe = p;
    // volatile keeps these stores from being dropped as dead.
    for (size_t i = 0; i < sizeof p; ++i) wipe[i] = 0;
}
