#pragma once
#include <cstddef>
#include <cstdint>

// The RAR 2.0 block cipher: 16-byte blocks, 32 substitution-and-mix rounds,
// a key that runs on through the blocks of one member. Keyed per member from
// the password; encryption is what the keying itself uses (and what a packer
// needs).
struct Rar20Cipher {
    static constexpr size_t BLOCK_SIZE = 16;
    static constexpr size_t MAX_PASSWORD = 255;  // longer passwords are cut here

    uint32_t key[4];
    uint8_t substTable[256];
    // substTable[x] << 8 * k: a word's four bytes substituted by four lookups
    // that already hold each result in its place. Set with the table.
    uint32_t substWords[4][256];

    void setPassword(const char* password);
    void encryptBlock(uint8_t block[BLOCK_SIZE]);
    void decryptBlock(uint8_t block[BLOCK_SIZE]);
    // Decrypts whole blocks in place; size is rounded down to a multiple of 16.
    // Each block's key follows from the ciphertext before it, so several
    // blocks are known to be independent and run side by side.
    void decryptBlocks(uint8_t* data, size_t size) { decryptBlocks(key, data, size); }
    // The same with a running key of the caller's, which it moves on: the
    // tables stay as keyed, so one keyed cipher serves member after member.
    void decryptBlocks(uint32_t runningKey[4], uint8_t* data, size_t size) const;
};

// How decryptBlocks runs its groups of blocks: 16 at once in 512-bit
// registers where the CPU has them, otherwise four at once in scalar code.
// Both give the same bytes; tests hold them to it by choosing each in turn.
enum class CipherPath { Scalar, Avx512 };
CipherPath cipherPath();
// False, and nothing changed, when the CPU cannot take that path.
bool setCipherPath(CipherPath path);

// True when table holds every byte value once: what keying must keep of the substitution table.
constexpr bool isPermutation(const uint8_t (&table)[256])
{
    bool seen[256] = {};
    for (uint8_t v : table) {
        if (seen[v]) return false;
        seen[v] = true;
    }
    return true;
}
