#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// An archive's bytes at a position of our own, read through one buffer of
// up to 64 KiB: walking the headers of many small members, and their packed
// data, costs one read per buffer instead of a seek and a read per block.
// Seeking only moves the position. A read after a seek fetches 4 KiB, each
// one that goes straight on twice as much: a walk past large members reads
// little at each header, a member's packed data soon comes in large reads.
constexpr uint32_t READER_BUFFER_SIZE = 1 << 16;
constexpr uint32_t READER_FIRST_FILL = 1 << 12;

struct ArchiveReader {
    FILE* file;
    int64_t size;      // of the archive when it was opened, -1 if unknown
    int64_t position;  // of the next byte read
    int64_t bufferStart;
    uint32_t bufferLength;
    uint8_t buffer[READER_BUFFER_SIZE];
};

// At position 0 of file, its size found.
void startReader(ArchiveReader& reader, FILE* file);

// Like fread: fewer bytes than asked only at the end of the archive.
size_t readBytes(ArchiveReader& reader, void* to, size_t count);

// Like fseeko from the start: false only for a negative offset.
bool seekTo(ArchiveReader& reader, int64_t offset);
