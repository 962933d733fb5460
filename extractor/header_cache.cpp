/*
 * Keeps a per-process record of the walk over the last archive read, and answers from it only when
 * the reader reports a settled file whose identity matches the record. startWalk decides for each
 * call whether the cache is active, and drops the record when the file has changed.
 * skipPassedMembers then jumps over recorded quiet members that are not wanted. walkBlock answers
 * each block by its index, either from the record or by reading the file and appending the block.
 */
#include "extractor/header_cache.h"

#include "extractor/rar20_format.h"

namespace {

// An archive of very many members keeps the first ones only; the walk goes
// on from the file after them.
constexpr size_t MAX_CACHED_SCANS = 4096;

}  // namespace

ArchiveStart startWalk(HeaderCache& cache, ArchiveReader& reader, MainHeader& main)
{
    // An unsettled reader switches the cache off for the whole call, so skipPassedMembers and
    // walkBlock also go straight to the file.
    cache.active = reader.settled;
    if (!cache.active) return readArchiveStart(reader, main);
    if (!cache.known || !sameFile(cache.identity, reader.identity)) {
        cache.known = true;
        cache.identity = reader.identity;
        cache.mainKnown = false;
        cache.scans.clear();
    }
    if (cache.mainKnown) {
        main = cache.main;
        // Leaves the reader where readArchiveStart would have left it: just after the marker and
        // the main header.
        seekTo(reader, MARKER_SIZE + main.headerSize);
        return ARCHIVE_OK;
    }
    ArchiveStart start = readArchiveStart(reader, main);
    if (start == ARCHIVE_OK) {
        cache.main = main;
        cache.mainKnown = true;
    }
    return start;
}

size_t skipPassedMembers(HeaderCache& cache, ArchiveReader& reader, size_t index, int64_t wantedPosition,
                         uint32_t wantedName)
{
    if (!cache.active) return index;
    size_t from = index;
    for (; index < cache.scans.size(); ++index) {
        const HeaderCache::Scan& s = cache.scans[index];
        bool mayBeWanted = wantedPosition >= 0 ? int64_t(index) == wantedPosition : s.nameKey == wantedName;
        // A block that is not quiet must be walked again so that it logs again, so skipping stops
        // at the first one.
        if (!s.quiet || mayBeWanted) return index;
    }
    // Past the kept blocks: the walk goes on from the file after the last.
    if (index > from) seekTo(reader, cache.scans[index - 1].header.nextBlockPos);
    return index;
}

WalkStep walkBlock(HeaderCache& cache, ArchiveReader& reader, FileHeader& scratch, size_t index)
{
    if (cache.active && index < cache.scans.size()) {
        const HeaderCache::Scan& s = cache.scans[index];
        seekTo(reader, s.positionAfter);
        return {s.scan, &s.header};
    }
    BlockScan scan = nextBlock(reader, scratch);
    // Appending only the block at index == size keeps scans in walk order from the first block. An
    // archive with more blocks than the cap goes on uncached after them.
    if (cache.active && index == cache.scans.size() && index < MAX_CACHED_SCANS) {
        bool quiet = scan == SCAN_FILE && scratch.headerCrcOk && !scratch.nameTooLong;
        cache.scans.push_back({scan, scratch, reader.position, quiet, quiet ? nameKey(scratch.name) : 0});
    }
    return {scan, &scratch};
}
