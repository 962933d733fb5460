#pragma once
// Deliberately its own copy of the format, independent of extractor/rar20_format.h: one mistake cannot hide in both.
// Small writers for hand-made RAR 2.0 archives and streams, so that tests
// can build exactly the case they need (hostile ones included) without a
// packer.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Bits, most significant first.
struct BitWriter {
    Bytes bytes;
    uint32_t bitCount = 0;
    void put(uint32_t value, uint32_t count);
    Bytes finish() const { return bytes; }
};

// Table blocks whose codes all have one length, so a symbol's code is the
// symbol itself: main 9 bits, distance 6, recent-length 5, audio 9. The code
// lengths are sent with 5-bit code-length codes (code = length delta).
void putUniformLzTable(BitWriter& w, bool keepPrevious = false);

// The bytes of a text, and a compressed stream of its literals under its own (uniform) table block.
Bytes text(const std::string& s);
Bytes literalStream(const std::string& s);
void putUniformAudioTable(BitWriter& w, uint32_t channels, bool keepPrevious = false);
// A table block from explicit lengths (374 for LZ, 257 per audio channel).
void putLzTable(BitWriter& w, const uint8_t* lengths, const uint8_t* previous = nullptr);

// Symbols against the uniform LZ table.
void putLiteral(BitWriter& w, uint8_t byte);
void putLongMatch(BitWriter& w, uint32_t length, uint32_t distance);  // final length, bonuses included
void putShortMatch(BitWriter& w, uint32_t distance);                  // length 2, distance 1..256
void putRepeatLast(BitWriter& w);
void putRecentMatch(BitWriter& w, uint32_t age, uint32_t baseLength);  // age 0 newest..3; length before bonuses
void putNewTable(BitWriter& w);
void putAudioSymbol(BitWriter& w, uint32_t symbol);  // 0..256 against a uniform audio table

struct MemberBlock {
    std::string name;
    Bytes packed;
    uint32_t unpackedSize = 0;
    uint32_t fileCrc = 0;
    uint8_t unpackVersion = 20;
    uint8_t method = 0x33;
    uint16_t flags = 0x8000;
    uint8_t type = 0x74;
    Bytes afterName;  // extra header bytes (comments, times)
    bool breakHeaderCrc = false;
    int nameSizeOverride = -1;
};

MemberBlock storedMember(const std::string& name, const Bytes& data);
MemberBlock compressedMember(const std::string& name, const Bytes& stream, const Bytes& expected);
// Encrypts a member's packed bytes in place (padded to 16) and sets its flag.
void encryptMember(MemberBlock& member, const char* password);

struct ArchiveLayout {
    Bytes prefix;  // e.g. a self-extracting stub before the marker
    std::string marker = std::string("Rar!\x1a\x07\x00", 7);
    uint16_t mainFlags = 0;
    uint16_t mainHeaderSize = 13;
    std::vector<MemberBlock> blocks;
};

Bytes buildArchive(const ArchiveLayout& layout);
Bytes readFileBytes(const std::string& path);
uint32_t crcOf(const Bytes& data);
