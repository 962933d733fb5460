#include "extractor/header_cache.h"

#include "extractor/rar20_format.h"

namespace {

// An archive of very many members keeps the first ones only; the walk goes
// on from the file after them.
constexpr size_t MAX_CACHED_SCANS = 4096;

}  // namespace

ArchiveStart startWalk(HeaderCache& cache, ArchiveReader& reader, MainHeader& main)
{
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

WalkStep walkBlock(HeaderCache& cache, ArchiveReader& reader, FileHeader& scratch, size_t index)
{
    if (cache.active && index < cache.scans.size()) {
        const HeaderCache::Scan& s = cache.scans[index];
        seekTo(reader, s.positionAfter);
        return {s.scan, &s.header};
    }
    BlockScan scan = nextBlock(reader, scratch);
    if (cache.active && index == cache.scans.size() && index < MAX_CACHED_SCANS)
        cache.scans.push_back({scan, scratch, reader.position});
    return {scan, &scratch};
}
