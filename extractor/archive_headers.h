#pragma once
#include <cstdint>

#include "extractor/archive_reader.h"
#include "extractor/rar20_format.h"

// The archive's block structure as read: marker, main header, block headers
// with the member name. Shared by extraction and listing; nothing here logs.

constexpr int NAME_CAPACITY = MAX_NAME_SIZE + 1;  // the longest name plus its terminator

enum ArchiveStart {
    ARCHIVE_OK,
    ARCHIVE_TOO_SHORT,        // fewer than 7 marker bytes or 13 main-header bytes
    ARCHIVE_OLD_FORMAT,       // "RE~^"
    ARCHIVE_UNKNOWN_TYPE,     // anything else, self-extracting stubs included
    ARCHIVE_BAD_MAIN_HEADER,  // a main header size below its own 13 bytes
};

enum BlockDamage {
    DAMAGE_NONE,
    DAMAGE_CUT,          // the archive ends inside the block's header or name
    DAMAGE_HEADER_SIZE,  // a header size below the 7 bytes every block has
    DAMAGE_PAST_END,     // header and packed data reach past the end of the archive
};

// What a tool reports for damage, e.g. "its header is cut short".
const char* describeDamage(BlockDamage damage);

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
    BlockDamage damage;
};

enum BlockScan {
    SCAN_END,  // the archive ends here, with no block cut short
    // These two may come with header.damage DAMAGE_PAST_END: there is no next block.
    SCAN_FILE,       // a file block; the reader is positioned at its packed data
    SCAN_SUB_BLOCK,  // a sub-block; the reader is positioned at its start
    SCAN_DAMAGED,    // a block that can be neither read nor walked past: see header.blockStart and header.damage
};

// Checks the marker and reads the main header; on ARCHIVE_OK the reader is
// positioned at the first block.
ArchiveStart readArchiveStart(ArchiveReader& reader, MainHeader& main);

// Walks from the current position to the next file block or sub-block,
// passing over every other block.
BlockScan nextBlock(ArchiveReader& reader, FileHeader& header);

// Names compare equal ignoring ASCII case, with '/' and '\' and '_' all alike.
bool namesMatch(const char* asked, const char* stored);
// A hash of the name as namesMatch sees it: names that match have equal keys.
uint32_t nameKey(const char* name);
// The byte a name's byte compares as.
constexpr uint8_t foldNameByte(uint8_t c)
{
    if (c == '\\' || c == '/') return '_';
    if (c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
    return c;
}
