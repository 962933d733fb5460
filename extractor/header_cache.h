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

// nextBlock for the index-th block of the walk (counting from 0, in order),
// answered from the cache when it holds it. The header is read into scratch,
// or is the cache's own record, valid until the next walkBlock.
struct WalkStep {
    BlockScan scan;
    const FileHeader* header;
};
WalkStep walkBlock(HeaderCache& cache, ArchiveReader& reader, FileHeader& scratch, size_t index);
