/*
 * Two sinks for the archive writer: MemorySink edits a byte vector in place, while FileSink writes
 * through a FILE and keeps written as the archive's end, so patching a header or cutting data back
 * still leaves later appends at that end.
 */
#include "rar2pack/archive_sink.h"

#include <unistd.h>
#include <algorithm>
#include <cstddef>

namespace rar2pack {

bool MemorySink::append(const uint8_t* data, size_t count)
{
    bytes.insert(bytes.end(), data, data + count);
    return true;
}

bool MemorySink::overwrite(uint64_t offset, const uint8_t* data, size_t count)
{
    std::copy(data, data + count, bytes.begin() + std::ptrdiff_t(offset));
    return true;
}

bool MemorySink::cutTo(uint64_t count)
{
    bytes.resize(count);
    return true;
}

bool FileSink::append(const uint8_t* data, size_t count)
{
    written += count;
    return std::fwrite(data, 1, count, file) == count;
}

bool FileSink::overwrite(uint64_t offset, const uint8_t* data, size_t count)
{
    // Seeks back to written after the patch so that the next append continues at the end.
    return fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fwrite(data, 1, count, file) == count &&
           fseeko(file, off_t(written), SEEK_SET) == 0;
}

bool FileSink::cutTo(uint64_t count)
{
    written = count;
    return std::fflush(file) == 0 && ftruncate(fileno(file), off_t(count)) == 0 &&
           fseeko(file, off_t(count), SEEK_SET) == 0;
}

}  // namespace rar2pack
