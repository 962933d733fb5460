/*
 * Lists an archive's members without reading packed data: it opens the file, checks its start,
 * then calls nextBlock repeatedly, recording each file block as a member and counting sub-blocks.
 * The first damaged block stops the walk and its offset and reason are kept.
 */
#include "extractor/archive_list.h"

#include "extractor/archive_headers.h"

#include <cstdio>
#include <memory>

namespace {

ArchiveMember memberOf(const FileHeader& h)
{
    return {h.name,    h.packedSize, h.unpackedSize, h.method,     h.unpackVersion, h.hostOs,      h.flags,
            h.fileCrc, h.fileTime,   h.attributes,   h.blockStart, h.dataStart,     h.headerCrcOk, h.nameTooLong};
}

}  // namespace

ListResult listArchive(const char* archiveName, ArchiveListing& listing)
{
    listing = {};
    FILE* file = fopen(archiveName, "rb");
    if (!file) return LIST_CANNOT_OPEN;
    // The reader carries a 64 KiB buffer, so it lives on the heap.
    std::unique_ptr<ArchiveReader> reader = std::make_unique<ArchiveReader>();
    startReader(*reader, file);
    MainHeader main{};
    // A size of -1 means the size could not be found, and that counts as not an archive.
    if (reader->size < 0 || readArchiveStart(*reader, main) != ARCHIVE_OK) {
        fclose(file);
        return LIST_NOT_RAR;
    }
    listing.archiveFlags = main.flags;
    FileHeader header{};
    for (BlockScan scan; (scan = nextBlock(*reader, header)) != SCAN_END;) {
        if (scan == SCAN_FILE)
            listing.members.push_back(memberOf(header));
        else if (scan == SCAN_SUB_BLOCK)
            ++listing.subBlocks;
        // Damage is checked after the block is recorded, so a file block whose data runs past the
        // end is still listed and then ends the walk.
        if (header.damage != DAMAGE_NONE) {
            listing.damagedBlock = header.blockStart;
            listing.damage = describeDamage(header.damage);
            break;
        }
        // nextBlock leaves the reader inside a file or sub-block, so this seek is what moves on to
        // the next block.
        if (!seekTo(*reader, header.nextBlockPos)) break;
    }
    fclose(file);
    return LIST_OK;
}
