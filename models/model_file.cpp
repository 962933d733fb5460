#include "models/model_file.h"

#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/mesh.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr size_t CHUNK_HEADER = 6;  // 16-bit id, 32-bit length that counts the header too

constexpr uint16_t MAIN_CHUNK = 0x4D4D;
constexpr uint16_t NAMED_OBJECT = 0x4000;  // its children follow a zero-terminated name

// The chunks whose children the reader walks: the editor and keyframer
// sections, objects, triangle meshes, materials and the keyframer's nodes.
bool holdsChunks(uint16_t id)
{
    switch (id) {
    case 0x3D3D:
    case NAMED_OBJECT:
    case 0x4100:
    case 0xAFFF:
    case 0xB000:
    case 0xB001:
    case 0xB002:
    case 0xB003:
    case 0xB004:
    case 0xB005:
    case 0xB006:
    case 0xB007: return true;
    default: return false;
    }
}

uint16_t word(const unsigned char* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t dword(const unsigned char* at) { return uint32_t(word(at)) | uint32_t(word(at + 2)) << 16; }

bool childrenFit(const unsigned char* bytes, size_t begin, size_t end)
{
    size_t at = begin;
    while (at < end) {
        if (end - at < CHUNK_HEADER) return false;
        const uint16_t id = word(bytes + at);
        const uint32_t length = dword(bytes + at + 2);
        if (length < CHUNK_HEADER || length > end - at) return false;
        if (holdsChunks(id)) {
            size_t first = at + CHUNK_HEADER;
            if (id == NAMED_OBJECT) {
                const void* nul = std::memchr(bytes + first, 0, at + length - first);
                if (!nul) return false;
                first = size_t(static_cast<const unsigned char*>(nul) - bytes) + 1;
            }
            if (!childrenFit(bytes, first, at + length)) return false;
        }
        at += length;
    }
    return true;
}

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

bool facesNameTheirPoints(const Lib3dsFile* file)
{
    for (const Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next)
        for (Lib3dsDword p = 0; p < mesh->faces; ++p)
            for (Lib3dsWord point : mesh->faceL[p].points)
                if (point >= mesh->points) return false;
    return true;
}

}  // namespace

bool chunkTreeFits(const unsigned char* bytes, size_t size)
{
    if (size < CHUNK_HEADER || word(bytes) != MAIN_CHUNK) return false;
    const uint32_t length = dword(bytes + 2);
    if (length < CHUNK_HEADER || length > size) return false;
    return childrenFit(bytes, CHUNK_HEADER, length);
}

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
    if (read && !source.overran && facesNameTheirPoints(file)) return file;
    if (file) lib3ds_file_free(file);
    return nullptr;
}
