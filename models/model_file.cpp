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

// The reader's view of the bytes. A read or seek past their end gives zeros
// and is noted here, for the file to be refused once lib3ds is done: on an
// error lib3ds gives up part way through a mesh, material, light or node and
// loses it.
struct MemorySource {
    const unsigned char* bytes;
    size_t size;
    long position = 0;
    bool overran = false;
};

Lib3dsBool sourceError(void*) { return LIB3DS_FALSE; }

long sourceSeek(void* self, long offset, Lib3dsIoSeek origin)
{
    auto& source = *static_cast<MemorySource*>(self);
    const long size = long(source.size);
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
    const size_t total = source.size;
    const size_t at = size_t(source.position);
    const size_t available = at < total ? total - at : 0;
    const size_t count = size < available ? size : available;
    if (count) std::memcpy(buffer, source.bytes + at, count);
    if (count < size) {
        // lib3ds takes whatever its buffer held for what was not read.
        std::memset(static_cast<unsigned char*>(buffer) + count, 0, size - count);
        source.overran = true;
    }
    source.position += long(size);
    return size;
}

size_t sourceWrite(void*, const void*, size_t) { return 0; }

}  // namespace

Lib3dsFile* readModelFile(const char* path)
{
    const std::optional<std::vector<unsigned char>> bytes = readBytes(path);
    return bytes ? readModelBytes(bytes->data(), bytes->size()) : nullptr;
}

Lib3dsFile* readModelBytes(const unsigned char* bytes, size_t size, ModelRefusal* refusal)
{
    ModelRefusal ignored;
    ModelRefusal& why = refusal ? *refusal : ignored;
    why = ModelRefusal::CHUNK_TREE;
    if (!chunkTreeFits(bytes, size)) return nullptr;

    MemorySource source{bytes, size};
    Lib3dsIo* io = lib3ds_io_new(&source, sourceError, sourceSeek, sourceTell, sourceRead, sourceWrite);
    if (!io) return nullptr;
    Lib3dsFile* file = lib3ds_file_new();
    const bool read = file && lib3ds_file_read(file, io);
    lib3ds_io_free(io);
    why = !read ? ModelRefusal::READER : source.overran ? ModelRefusal::CUT_SHORT : ModelRefusal::NONE;
    if (why == ModelRefusal::NONE) return file;
    if (file) lib3ds_file_free(file);
    return nullptr;
}
