#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Every member of an archive as its headers describe it, in archive order,
// without reading any packed data.
struct ArchiveMember {
    std::string name;  // as stored, cut at its first NUL
    uint32_t packedSize;
    uint32_t unpackedSize;
    uint8_t method;
    uint8_t unpackVersion;
    uint8_t hostOs;
    uint16_t flags;
    uint32_t fileCrc;
    uint32_t fileTime;
    uint32_t attributes;
    int64_t headerOffset;
    int64_t dataOffset;
    bool headerCrcOk;
    bool nameTooLong;
};

struct ArchiveListing {
    uint16_t archiveFlags;
    std::vector<ArchiveMember> members;
    uint32_t subBlocks;  // passed over, as every other non-file block
    // A block the walk could not read or get past ends the listing early:
    // its offset, and why (null while the whole archive was walked).
    int64_t damagedBlock;
    const char* damage;
};

enum ListResult {
    LIST_OK,
    LIST_CANNOT_OPEN,
    LIST_NOT_RAR,
};

ListResult listArchive(const char* archiveName, ArchiveListing& listing);
