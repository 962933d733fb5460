/*
 * Serves reads of an archive at a position held in ArchiveReader, from one buffer that is refilled
 * with pread at that offset, or with fseeko and fread for streams without a descriptor.
 * startReader measures size and identity and empties the buffer; reopenReader keeps the buffer
 * across reopening when the same settled file comes back unchanged. seekTo only sets the position,
 * and the next readBytes decides whether the buffer covers it.
 */
#include "extractor/archive_reader.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// One process-wide value, read by changedLongAgo and changed by setSettleTime.
int64_t settleTime = SETTLED_NS;

// Archives opened from memory (tests, fuzzer) have no descriptor.
size_t readFrom(ArchiveReader& r, int64_t offset, uint8_t* to, size_t count)
{
    int fd = fileno(r.file);
    if (fd >= 0) {
        size_t done = 0;
        while (done < count) {
            // pread leaves the stream's own offset alone; a short count is retried, and 0 (end) or
            // -1 (error) stops the loop with what was read.
            ssize_t got = pread(fd, to + done, count - done, offset + int64_t(done));
            if (got <= 0) break;
            done += size_t(got);
        }
        return done;
    }
    if (fseeko(r.file, offset, SEEK_SET) != 0) return 0;
    return fread(to, 1, count, r.file);
}

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

int64_t nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// The size, and for a regular file its identity and whether it is settled.
void measure(ArchiveReader& r)
{
    // These are set before any early return, so a failed measurement leaves the size unknown and
    // the file unsettled.
    r.size = -1;
    r.settled = false;
    struct stat info {};
    int fd = fileno(r.file);
    if (fd >= 0) {
        // Pipes and other non-regular descriptors keep size -1.
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
        r.size = int64_t(info.st_size);
        r.identity = {uint64_t(info.st_dev), uint64_t(info.st_ino), r.size, nanoseconds(info.st_mtim),
                      nanoseconds(info.st_ctim)};
        // Settled when the change time lies at least settleTime before now: with 3 s, a file
        // changed at 10.0 s and opened at 12.5 s is not settled.
        r.settled = changedLongAgo(r.identity.changedNs, nowNs());
        return;
    }
    // Without a descriptor, the size comes from seeking to the end, and it is kept only if the
    // seek back to the start succeeds.
    if (fseeko(r.file, 0, SEEK_END) != 0) return;
    int64_t size = ftello(r.file);
    if (fseeko(r.file, 0, SEEK_SET) == 0) r.size = size;
}

}  // namespace

void setSettleTime(int64_t ns) { settleTime = ns; }

bool changedLongAgo(int64_t changedNs, int64_t nowNs) { return changedNs <= nowNs - settleTime; }

bool sameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs &&
           a.changedNs == b.changedNs;
}

void startReader(ArchiveReader& r, FILE* file)
{
    r.file = file;
    measure(r);
    r.position = 0;
    r.bufferStart = 0;
    r.bufferLength = 0;
}

void reopenReader(ArchiveReader& r, FILE* file)
{
    // Saved because startReader overwrites all four.
    bool wasSettled = r.settled;
    FileIdentity before = r.identity;
    int64_t bufferStart = r.bufferStart;
    uint32_t bufferLength = r.bufferLength;
    startReader(r, file);
    // The old buffer returns only if the file was settled before and is now, with an identical
    // identity; otherwise startReader's empty buffer stays.
    if (wasSettled && r.settled && sameFile(before, r.identity)) {
        r.bufferStart = bufferStart;
        r.bufferLength = bufferLength;
    }
}

size_t readBytes(ArchiveReader& r, void* to, size_t count)
{
    uint8_t* out = static_cast<uint8_t*>(to);
    size_t done = 0;
    while (done < count) {
        int64_t bufferEnd = r.bufferStart + r.bufferLength;
        if (r.position >= r.bufferStart && r.position < bufferEnd) {
            size_t take = std::min<size_t>(count - done, size_t(bufferEnd - r.position));
            memcpy(out + done, r.buffer + (r.position - r.bufferStart), take);
            r.position += int64_t(take);
            done += take;
            continue;
        }
        // A large remainder goes directly to the caller's memory and the buffer is left as it was.
        if (count - done >= READER_BUFFER_SIZE) {  // straight into place
            size_t got = readFrom(r, r.position, out + done, count - done);
            r.position += int64_t(got);
            return done + got;
        }
        bool goesOn = r.bufferLength > 0 && r.position == bufferEnd;
        // A read continuing at the buffer's end doubles the fill, 4096 to 8192 and on up to 65536;
        // any other position restarts at 4096.
        uint32_t fill = goesOn ? std::min(2 * r.bufferLength, READER_BUFFER_SIZE) : READER_FIRST_FILL;
        r.bufferStart = r.position;
        r.bufferLength = uint32_t(readFrom(r, r.position, r.buffer, fill));
        // Nothing more could be read, so the count comes back short.
        if (r.bufferLength == 0) break;
    }
    return done;
}

bool seekTo(ArchiveReader& r, int64_t offset)
{
    if (offset < 0) return false;
    r.position = offset;
    return true;
}
