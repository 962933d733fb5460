/*
 * Reads the archive's marker and main header, then walks its blocks, parsing each block's 32-byte
 * fixed header and, for file blocks, the name that follows, with a CRC check over both.
 * readArchiveStart must run first, leaving the reader at the first block. nextBlock passes over
 * ordinary blocks by itself, but it stops inside a file block (at its data) or a sub-block (at its
 * start), so the caller must seek to header.nextBlockPos before calling it again. Name matching
 * and hashing both go through one table of folded bytes built at compile time, so names that match
 * always get equal keys.
 */
#include "extractor/archive_headers.h"

#include "extractor/crc32.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Either marker opens a normal archive; the old one is compared only over its 4 bytes.
constexpr uint8_t ALTERNATIVE_MARKER[MARKER_SIZE] = {'V', 'a', 'n', 't', 'o', 'r', '!'};
constexpr uint8_t OLD_MARKER[4] = {'R', 'E', '~', '^'};

// Little-endian fields, as are the 32-bit ones below.
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Every block is parsed as if it were a file block; for other types nextBlock relies only on type,
// flags, headerSize and packedSize.
void parseFileHeader(const uint8_t* raw, FileHeader& header)
{
    header.headerCrc = read16(raw + 0);
    header.type = raw[2];
    header.flags = read16(raw + 3);
    header.headerSize = read16(raw + 5);
    header.packedSize = read32(raw + 7);
    header.unpackedSize = read32(raw + 11);
    header.hostOs = raw[15];
    header.fileCrc = read32(raw + 16);
    header.fileTime = read32(raw + 20);
    header.unpackVersion = raw[24];
    header.method = raw[25];
    header.nameSize = read16(raw + 26);
    header.attributes = read32(raw + 28);
}

// Reads the name after a file block's fixed header. False when the archive
// ends inside it.
bool readName(ArchiveReader& reader, const uint8_t* raw, FileHeader& header)
{
    // The stored length is kept apart from the read length, so that dataStart skips the whole
    // stored name even when only part of it was read.
    size_t storedSize = header.nameSize;
    header.nameTooLong = storedSize > NAME_CAPACITY - 1;
    // Cut so the terminator still fits in name; a cut name is flagged and never matches.
    if (header.nameTooLong) header.nameSize = NAME_CAPACITY - 1;
    if (readBytes(reader, header.name, header.nameSize) != header.nameSize) return false;
    header.name[header.nameSize] = '\0';

    // The CRC starts past the 2-byte CRC field, covers the rest of the fixed header and then the
    // name bytes as read; its complement's low 16 bits must equal the stored value.
    uint32_t crc = crcUpdate(0xFFFFFFFFu, raw + 2, BLOCK_HEADER_SIZE - 2);
    crc = crcUpdate(crc, header.name, header.nameSize);
    header.headerCrcOk = (~crc & 0xFFFF) == header.headerCrc;
    // The larger of the declared header size and the fixed header plus the stored name: headerSize
    // 40 with a 20-byte name gives blockStart + 52, so the data never starts inside the name.
    header.dataStart =
        header.blockStart + std::max<int64_t>(header.headerSize, BLOCK_HEADER_SIZE + int64_t(storedSize));
    return seekTo(reader, header.dataStart);
}

}  // namespace

ArchiveStart readArchiveStart(ArchiveReader& reader, MainHeader& main)
{
    uint8_t marker[MARKER_SIZE];
    if (readBytes(reader, marker, MARKER_SIZE) != MARKER_SIZE) return ARCHIVE_TOO_SHORT;
    // Anything that is neither accepted marker is reported as old format or unknown, and the main
    // header is not read.
    if (memcmp(marker, RAR_MARKER, MARKER_SIZE) != 0 && memcmp(marker, ALTERNATIVE_MARKER, MARKER_SIZE) != 0)
        return memcmp(marker, OLD_MARKER, sizeof OLD_MARKER) == 0 ? ARCHIVE_OLD_FORMAT : ARCHIVE_UNKNOWN_TYPE;
    uint8_t raw[MAIN_HEADER_SIZE];
    if (readBytes(reader, raw, MAIN_HEADER_SIZE) != MAIN_HEADER_SIZE) return ARCHIVE_TOO_SHORT;
    main.headerCrc = read16(raw + 0);
    main.type = raw[2];
    main.flags = read16(raw + 3);
    main.headerSize = read16(raw + 5);
    // A smaller size would walk back into the marker.
    if (main.headerSize < MAIN_HEADER_SIZE) return ARCHIVE_BAD_MAIN_HEADER;
    // Skips the whole declared main header, extra bytes beyond its 13 included.
    if (!seekTo(reader, MARKER_SIZE + main.headerSize)) return ARCHIVE_TOO_SHORT;
    return ARCHIVE_OK;
}

BlockScan nextBlock(ArchiveReader& reader, FileHeader& header)
{
    // Loops only for blocks that are neither file blocks nor sub-blocks, seeking past each one.
    for (;;) {
        const int64_t archiveSize = reader.size;
        int64_t blockStart = reader.position;
        header.blockStart = blockStart;
        header.damage = DAMAGE_NONE;
        if (blockStart < 0) return SCAN_END;
        uint8_t raw[BLOCK_HEADER_SIZE] = {};
        size_t got = readBytes(reader, raw, BLOCK_HEADER_SIZE);
        // A clean end needs both nothing read and the position exactly at the archive's size.
        if (got == 0 && blockStart == archiveSize) return SCAN_END;
        parseFileHeader(raw, header);
        header.nextBlockPos = blockStart + header.headerSize;
        // Packed data belongs to the block only when the data-follows flag is set.
        if (header.flags & FLAG_DATA_FOLLOWS) header.nextBlockPos += header.packedSize;
        // A block of which fewer than 32 bytes remain can be no member; one
        // that is whole in what remains (an end marker) closes the archive.
        if (got < BLOCK_HEADER_SIZE) {
            // Example: 10 bytes remain and they hold an end block with headerSize 7, so the block
            // is whole and the archive ends cleanly; a file block there is always cut.
            bool whole = got >= size_t(MIN_BLOCK_HEADER_SIZE) && header.headerSize >= MIN_BLOCK_HEADER_SIZE &&
                         header.type != FILE_BLOCK && blockStart + header.headerSize <= archiveSize;
            header.damage = whole ? DAMAGE_NONE : DAMAGE_CUT;
            return whole ? SCAN_END : SCAN_DAMAGED;
        }
        if (header.headerSize < MIN_BLOCK_HEADER_SIZE) {
            header.damage = DAMAGE_HEADER_SIZE;
            return SCAN_DAMAGED;
        }
        // This is only marked here: file blocks and sub-blocks are still returned, and the damage
        // is reported for other blocks at the check below.
        if (header.nextBlockPos > archiveSize) header.damage = DAMAGE_PAST_END;
        // These defaults apply to non-file blocks; readName overwrites them for file blocks.
        header.dataStart = header.nextBlockPos;
        header.name[0] = '\0';
        header.nameTooLong = false;
        header.headerCrcOk = true;

        if (header.type == FILE_BLOCK) {
            if (readName(reader, raw, header)) return SCAN_FILE;
            header.damage = DAMAGE_CUT;
            return SCAN_DAMAGED;
        }
        // The reader goes back to the block's start so that the caller can read the sub-block's
        // header itself.
        if (header.type == SUB_BLOCK) return seekTo(reader, blockStart) ? SCAN_SUB_BLOCK : SCAN_END;
        if (header.damage != DAMAGE_NONE) return SCAN_DAMAGED;
        if (!seekTo(reader, header.nextBlockPos)) return SCAN_END;
    }
}

const char* describeDamage(BlockDamage damage)
{
    switch (damage) {
    // DAMAGE_NONE and any value outside the enum both fall through to "no damage".
    case DAMAGE_NONE: break;
    case DAMAGE_CUT: return "the archive ends inside its header";
    case DAMAGE_HEADER_SIZE: return "its header size is below 7 bytes";
    case DAMAGE_PAST_END: return "its data runs past the end of the archive";
    }
    return "no damage";
}

namespace {

constexpr std::array<uint8_t, 256> makeFoldTable()
{
    std::array<uint8_t, 256> table{};
    // foldNameByte is constexpr, so the whole table is computed at compile time.
    for (int c = 0; c < 256; ++c) table[c] = foldNameByte(uint8_t(c));
    return table;
}

constexpr std::array<uint8_t, 256> kFolded = makeFoldTable();

}  // namespace

// A call by name compares it with every name it walks past; those mostly
// share their first bytes, which need no folding.
bool namesMatch(const char* asked, const char* stored)
{
    // Bytes are taken as unsigned so that values above 127 index the table within its 256 entries.
    const uint8_t* a = reinterpret_cast<const uint8_t*>(asked);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(stored);
    for (;; ++a, ++b) {
        // Raw equality is tested first and the table is consulted only when bytes differ; "a/B"
        // and "A\b" still match, because both fold to "A_B".
        if (*a != *b && kFolded[*a] != kFolded[*b]) return false;
        // The bytes are equal after folding here, and since only zero folds to zero, the stored
        // name ends at the same place.
        if (*a == '\0') return true;  // only zero folds to zero
    }
}

uint32_t nameKey(const char* name)
{
    uint32_t key = 2166136261u;  // FNV-1a
    // Hashes folded bytes, so "ab" and "AB" hash alike, just as namesMatch treats them.
    for (const uint8_t* c = reinterpret_cast<const uint8_t*>(name); *c; ++c) key = (key ^ kFolded[*c]) * 16777619u;
    return key;
}
