#pragma once
#include "extractor/archive_headers.h"
#include "extractor/archive_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The walk over the last archive read, kept for the process: a call for one
// member after another walks the headers from the front every time, and for
// small members that walk was most of the call. The cache answers only for
// a settled file in the same state as when it was recorded (see
// ArchiveReader). Each answer is the one the file itself gives, so the walk
// logs and returns the same either way.
struct HeaderCache {
    struct Scan {
        BlockScan scan;
        FileHeader header;
        int64_t positionAfter;  // where the reader stood after the block
        // A member's block that logs nothing when walked past: read whole,
        // its header CRC right, its name whole.
        bool quiet;
        uint32_t nameKey;
    };
    bool active = false;  // this call's archive is answered and recorded here
    bool known = false;   // identity, and main if mainKnown, belong to a file
    FileIdentity identity;
    bool mainKnown = false;
    MainHeader main;
    std::vector<Scan> scans;  // the blocks the walk met, in order from the first
};

// readArchiveStart, answered from the cache when it holds this archive.
ArchiveStart startWalk(HeaderCache& cache, ArchiveReader& reader, MainHeader& main);

// Where a walk that decodes nothing on the way has its next step, from the
// index-th block on: the kept blocks it would only walk past (quiet members
// other than the wanted one, which is the one at wantedPosition when that
// is >= 0, else one whose name has the key wantedName) are passed over, and
// the reader is left where the walk would stand before the returned index.
size_t skipPassedMembers(HeaderCache& cache, ArchiveReader& reader, size_t index, int64_t wantedPosition,
                         uint32_t wantedName);

// nextBlock for the index-th block of the walk (counting from 0, in order),
// answered from the cache when it holds it. The header is read into scratch,
// or is the cache's own record, valid until the next walkBlock.
struct WalkStep {
    BlockScan scan;
    const FileHeader* header;
};
WalkStep walkBlock(HeaderCache& cache, ArchiveReader& reader, FileHeader& scratch, size_t index);
