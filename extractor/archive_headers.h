#pragma once
#include <cstdint>
#include <cstdio>

// The archive's block structure as read: marker, main header, block headers
// with the member name. Shared by extraction and listing; nothing here logs.

constexpr int MARKER_SIZE = 7;
constexpr int MAIN_HEADER_SIZE = 13;
constexpr int BLOCK_HEADER_SIZE = 32;
constexpr int MIN_BLOCK_HEADER_SIZE = 7;
constexpr int NAME_CAPACITY = 260;  // longest name 259 bytes plus its terminator

constexpr uint8_t MAIN_BLOCK = 0x73;
constexpr uint8_t FILE_BLOCK = 0x74;
constexpr uint8_t SUB_BLOCK = 0x77;

constexpr uint16_t ARCHIVE_SOLID = 0x08;
constexpr uint16_t FLAG_ENCRYPTED = 0x04;
constexpr uint16_t FLAG_SOLID_CONTINUATION = 0x10;
constexpr uint16_t FLAG_DATA_FOLLOWS = 0x8000;

constexpr uint8_t METHOD_STORED = 0x30;
constexpr uint8_t MIN_UNPACK_VERSION = 13;
constexpr uint8_t MAX_UNPACK_VERSION = 20;

enum ArchiveStart {
    ARCHIVE_OK,
    ARCHIVE_TOO_SHORT,        // fewer than 7 marker bytes or 13 main-header bytes
    ARCHIVE_OLD_FORMAT,       // "RE~^"
    ARCHIVE_UNKNOWN_TYPE,     // anything else, self-extracting stubs included
    ARCHIVE_BAD_MAIN_HEADER,  // a main header size below its own 13 bytes
};

struct MainHeader {
    uint16_t headerCrc;
    uint8_t type;
    uint16_t flags;
    uint16_t headerSize;
};

struct FileHeader {
    uint16_t headerCrc;
    uint8_t type;
    uint16_t flags;
    uint16_t headerSize;
    uint32_t packedSize;
    uint32_t unpackedSize;
    uint8_t hostOs;
    uint32_t fileCrc;
    uint32_t fileTime;
    uint8_t unpackVersion;
    uint8_t method;
    uint16_t nameSize;  // as read, at most NAME_CAPACITY - 1
    uint32_t attributes;
    char name[NAME_CAPACITY];
    bool nameTooLong;  // the stored name did not fit: it never matches
    bool headerCrcOk;  // over bytes 2..31 and the name
    int64_t blockStart;
    int64_t dataStart;  // after the whole header: comments and times may follow the name
    int64_t nextBlockPos;
};

enum BlockScan {
    SCAN_END,        // end of archive, or a header that cannot be walked past
    SCAN_FILE,       // a file block; the file is positioned at its packed data
    SCAN_SUB_BLOCK,  // a sub-block; the file is positioned at its start
};

// Checks the marker and reads the main header; on ARCHIVE_OK the file is
// positioned at the first block.
ArchiveStart readArchiveStart(FILE* file, MainHeader& main);

// Walks from the current position to the next file block or sub-block,
// passing over every other block.
BlockScan nextBlock(FILE* file, FileHeader& header);

// Names compare equal ignoring ASCII case, with '/' and '\' and '_' all alike.
bool namesMatch(const char* asked, const char* stored);
// The byte a name's byte compares as.
uint8_t foldNameByte(uint8_t c);
