#include "extract_helpers.h"

#include "extractor/cipher.h"
#include "extractor/crc32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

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

// Each way of decrypting runs of blocks, made current in turn; the vector
// one only where the CPU has it.
std::vector<CipherPath> availablePaths()
{
    std::vector<CipherPath> paths;
    const CipherPath before = cipherPath();
    for (CipherPath p : {CipherPath::Scalar, CipherPath::Avx512})
        if (setCipherPath(p)) paths.push_back(p);
    setCipherPath(before);
    return paths;
}

const char* pathName(CipherPath p) { return p == CipherPath::Scalar ? "scalar" : "avx512"; }

// Every path gives the bytes and the final key of single blocks, one after
// another, for random tables, keys and lengths: whole groups, the blocks
// left over after them, and a partial block that stays as it is.
TEST(Rar20Cipher, EveryPathDecryptsAsSingleBlocks)
{
    std::mt19937 random(20261213);
    const CipherPath before = cipherPath();
    for (CipherPath path : availablePaths()) {
        ASSERT_TRUE(setCipherPath(path));
        for (size_t length : {0, 15, 16, 48, 255, 256, 272, 511, 512, 1000, 4096 + 48, 8160, 8192 + 3}) {
            Rar20Cipher keyed;
            keyed.setPassword(std::to_string(random()).c_str());
            for (uint32_t& word : keyed.key) word = random();
            std::shuffle(std::begin(keyed.substTable), std::end(keyed.substTable), random);
            for (int k = 0; k < 4; ++k)
                for (int x = 0; x < 256; ++x) keyed.substWords[k][x] = uint32_t(keyed.substTable[x]) << (8 * k);

            std::vector<uint8_t> data(length), expected;
            for (uint8_t& byte : data) byte = uint8_t(random());
            expected = data;
            Rar20Cipher single = keyed, runs = keyed;
            for (size_t at = 0; at + 16 <= length; at += 16) single.decryptBlock(expected.data() + at);
            runs.decryptBlocks(data.data(), data.size());
            EXPECT_EQ(data, expected) << pathName(path) << ", " << length << " bytes";
            EXPECT_EQ(memcmp(single.key, runs.key, sizeof single.key), 0) << pathName(path) << ", " << length;
        }
    }
    setCipherPath(before);
}

// The members of real encrypted archives through each path: one long enough
// for whole groups of blocks, and ones of a single block.
TEST(Rar20Cipher, EveryPathDecryptsRealArchives)
{
    struct Case {
        std::string archive;
        const char* member;
        const char* password;
        uint32_t size, crc;
    };
    const Case cases[] = {
        {sharedFixture("dosrar.rar"), "TEST_F~1.TXT", "test", 17603, 0x6c09a843},
        {repoFixture("rar202-comment-psw.rar"), "FILE1.TXT", "password", 7, 0x7a197dba},
        {repoFixture("rar202-comment-psw.rar"), "FILE2.TXT", "password", 7, 0x785fc3e3},
    };
    const CipherPath before = cipherPath();
    for (CipherPath p : availablePaths()) {
        ASSERT_TRUE(setCipherPath(p));
        for (const Case& c : cases) {
            if (c.archive.empty()) continue;  // shared fixtures absent
            Extraction e = extractFile(c.archive, c.member, c.password);
            EXPECT_EQ(e.result, 1) << pathName(p) << " " << c.member << "\n" << e.log;
            EXPECT_EQ(e.data.size(), c.size) << pathName(p) << " " << c.member;
            EXPECT_EQ(crcOf(e.data), c.crc) << pathName(p) << " " << c.member;
        }
    }
    setCipherPath(before);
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
