#include "models/model_file.h"

#include "models/chunk_check.h"

#include <lib3ds/file.h>
#include <lib3ds/io.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

std::optional<std::vector<unsigned char>> readBytes(const char* path)
{
    FILE* in = std::fopen(path, "rb");
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) bytes.insert(bytes.end(), block, block + got);
    const bool failed = std::ferror(in);
    std::fclose(in);
    if (failed) return std::nullopt;
    return bytes;
}

// The reader's view of the bytes. It takes a read or seek past the end for
// zeros and reports success, so the source notes it instead.
struct MemorySource {
    const std::vector<unsigned char>& bytes;
    long position = 0;
    bool overran = false;
};

Lib3dsBool sourceError(void* self) { return static_cast<MemorySource*>(self)->overran; }

long sourceSeek(void* self, long offset, Lib3dsIoSeek origin)
{
    auto& source = *static_cast<MemorySource*>(self);
    const long size = long(source.bytes.size());
    const long base = origin == LIB3DS_SEEK_SET ? 0 : origin == LIB3DS_SEEK_CUR ? source.position : size;
    if (offset < -base) return -1;
    source.position = base + offset;
    if (source.position > size) source.overran = true;
    return 0;
}

long sourceTell(void* self) { return static_cast<MemorySource*>(self)->position; }

size_t sourceRead(void* self, void* buffer, size_t size)
{
    auto& source = *static_cast<MemorySource*>(self);
    const size_t total = source.bytes.size();
    const size_t at = size_t(source.position);
    const size_t available = at < total ? total - at : 0;
    const size_t count = size < available ? size : available;
    if (count) std::memcpy(buffer, source.bytes.data() + at, count);
    if (count < size) source.overran = true;
    source.position += long(count);
    return count;
}

size_t sourceWrite(void*, const void*, size_t) { return 0; }

}  // namespace

Lib3dsFile* readModelFile(const char* path)
{
    const std::optional<std::vector<unsigned char>> bytes = readBytes(path);
    if (!bytes || !chunkTreeFits(bytes->data(), bytes->size())) return nullptr;

    MemorySource source{*bytes};
    Lib3dsIo* io = lib3ds_io_new(&source, sourceError, sourceSeek, sourceTell, sourceRead, sourceWrite);
    if (!io) return nullptr;
    Lib3dsFile* file = lib3ds_file_new();
    const bool read = file && lib3ds_file_read(file, io);
    lib3ds_io_free(io);
    if (read && !source.overran) return file;
    if (file) lib3ds_file_free(file);
    return nullptr;
}
