#include "extractor/cipher.h"
#include "extractor/crc32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Crc32, KnownValues)
{
    EXPECT_EQ(crc32Of("abc", 3), 0x352441C2u);
    EXPECT_EQ(crc32Of("", 0), 0u);
    EXPECT_EQ(~crcUpdate(0xFFFFFFFFu, "abc", 3), 0x352441C2u);
    // Continuing a CRC over a split buffer gives the CRC of the whole.
    EXPECT_EQ(crc32Update(crc32Of("a", 1), "bc", 2), 0x352441C2u);
}

TEST(Rar20Cipher, EncryptThenDecryptFromTheSameKey)
{
    for (const char* password : {"a", "vyr", "password", "a much longer password of many blocks"}) {
        Rar20Cipher encrypt;
        encrypt.setPassword(password);
        Rar20Cipher decrypt = encrypt;
        uint8_t block[16], original[16];
        for (int i = 0; i < 16; ++i) original[i] = block[i] = uint8_t(i * 17 + 3);
        encrypt.encryptBlock(block);
        EXPECT_NE(memcmp(block, original, 16), 0);
        decrypt.decryptBlock(block);
        EXPECT_EQ(memcmp(block, original, 16), 0) << password;
        EXPECT_EQ(memcmp(encrypt.key, decrypt.key, sizeof encrypt.key), 0) << password;
        EXPECT_TRUE(isPermutation(encrypt.substTable)) << password;
    }
}

// Whole runs decrypt as block after block would, in groups and the blocks
// left over alike, and leave the same key for what follows.
TEST(Rar20Cipher, RunsDecryptAsSingleBlocks)
{
    constexpr size_t WHOLE = 7 * 16;
    Rar20Cipher encrypt;
    encrypt.setPassword("vyr");
    Rar20Cipher one = encrypt, many = encrypt;
    uint8_t data[WHOLE + 5], original[sizeof data];
    for (size_t i = 0; i < sizeof data; ++i) original[i] = data[i] = uint8_t(i * 31 + 7);
    for (size_t at = 0; at < WHOLE; at += 16) encrypt.encryptBlock(data + at);
    uint8_t copy[sizeof data];
    memcpy(copy, data, sizeof data);
    for (size_t at = 0; at < WHOLE; at += 16) one.decryptBlock(data + at);
    many.decryptBlocks(copy, sizeof copy);  // the partial block at the end is left alone
    EXPECT_EQ(memcmp(data, original, sizeof data), 0);
    EXPECT_EQ(memcmp(copy, original, sizeof data), 0);
    EXPECT_EQ(memcmp(one.key, many.key, sizeof one.key), 0);
}

// An odd length reads the terminating zero as the second byte of its last
// pair: "a" and "a" followed by a zero byte key alike, unlike "a\x01".
TEST(Rar20Cipher, OneCharacterPasswordPairsWithTheTerminator)
{
    Rar20Cipher one, other;
    one.setPassword("a");
    other.setPassword("a\x01");
    EXPECT_NE(memcmp(one.substTable, other.substTable, 256), 0);
    Rar20Cipher again;
    again.setPassword("a");
    EXPECT_EQ(memcmp(one.substTable, again.substTable, 256), 0);
    EXPECT_EQ(memcmp(one.key, again.key, sizeof one.key), 0);
}

TEST(Rar20Cipher, EmptyPasswordKeepsTheInitialKey)
{
    Rar20Cipher c;
    c.setPassword("");
    EXPECT_EQ(c.key[0], 0xD3A3B879u);
    EXPECT_EQ(c.key[3], 0xA4E7F123u);
    EXPECT_EQ(c.substTable[0], 215);
    EXPECT_EQ(c.substTable[255], 84);
}

}  // namespace
