#include "extractor/archive_reader.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>

namespace {

// Archives opened from memory (tests, fuzzer) have no descriptor.
size_t readFrom(ArchiveReader& r, int64_t offset, uint8_t* to, size_t count)
{
    int fd = fileno(r.file);
    if (fd >= 0) {
        size_t done = 0;
        while (done < count) {
            ssize_t got = pread(fd, to + done, count - done, offset + int64_t(done));
            if (got <= 0) break;
            done += size_t(got);
        }
        return done;
    }
    if (fseeko(r.file, offset, SEEK_SET) != 0) return 0;
    return fread(to, 1, count, r.file);
}

int64_t sizeOf(FILE* file)
{
    struct stat info {};
    int fd = fileno(file);
    if (fd >= 0) return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? int64_t(info.st_size) : -1;
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    int64_t size = ftello(file);
    return fseeko(file, 0, SEEK_SET) == 0 ? size : -1;
}

}  // namespace

void startReader(ArchiveReader& r, FILE* file)
{
    r.file = file;
    r.size = sizeOf(file);
    r.position = 0;
    r.bufferStart = 0;
    r.bufferLength = 0;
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
        if (count - done >= READER_BUFFER_SIZE) {  // straight into place
            size_t got = readFrom(r, r.position, out + done, count - done);
            r.position += int64_t(got);
            return done + got;
        }
        bool goesOn = r.bufferLength > 0 && r.position == bufferEnd;
        uint32_t fill = goesOn ? std::min(2 * r.bufferLength, READER_BUFFER_SIZE) : READER_FIRST_FILL;
        r.bufferStart = r.position;
        r.bufferLength = uint32_t(readFrom(r, r.position, r.buffer, fill));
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
