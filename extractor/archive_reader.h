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

// What tells one state of an archive file from another without reading it.
struct FileIdentity {
    uint64_t device, inode;
    int64_t size;
    int64_t modifiedNs, changedNs;  // since the epoch
};

// How long before it is opened a file must have changed last for its
// identity to stand for its content: file systems stamp times from a coarse
// clock (some in whole seconds or two), so a change within the same tick as
// a read could leave every part of the identity alike.
constexpr int64_t SETTLED_NS = 3'000'000'000;

// Sets that time: tests that write an archive and read it back at once
// set 0, and then change a file only in ways its identity shows.
void setSettleTime(int64_t ns);

bool changedLongAgo(int64_t changedNs, int64_t nowNs);

struct ArchiveReader {
    FILE* file;
    int64_t size;           // of the archive when it was opened, -1 if unknown
    bool settled;           // a regular file with a descriptor that changed long ago
    FileIdentity identity;  // when settled
    int64_t position;       // of the next byte read
    int64_t bufferStart;
    uint32_t bufferLength;
    uint8_t buffer[READER_BUFFER_SIZE];
};

// At position 0 of file, its size found.
void startReader(ArchiveReader& reader, FILE* file);

// startReader, keeping what the reader buffered before when the file is the
// same settled file, in the same state: calls that read one small archive
// after another then read it once.
void reopenReader(ArchiveReader& reader, FILE* file);

bool sameFile(const FileIdentity& a, const FileIdentity& b);

// Like fread: fewer bytes than asked only at the end of the archive.
size_t readBytes(ArchiveReader& reader, void* to, size_t count);

// Like fseeko from the start: false only for a negative offset.
bool seekTo(ArchiveReader& reader, int64_t offset);
