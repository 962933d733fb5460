#include "models/chunk_check.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t CHUNK_HEADER = 6;  // 16-bit id, 32-bit length that counts the header too

constexpr uint16_t MAIN_CHUNK = 0x4D4D;
constexpr uint16_t NAMED_OBJECT = 0x4000;  // its children follow a zero-terminated name
constexpr uint16_t TRIANGLE_MESH = 0x4100;
constexpr uint16_t POINT_LIST = 0x4110;  // count, then x, y, z floats
constexpr uint16_t POINT_FLAGS = 0x4111;
constexpr uint16_t FACE_LIST = 0x4120;  // count, then three point indices and flags; then its own chunks
constexpr uint16_t TEXTURE_COORDINATES = 0x4140;
constexpr uint16_t FACE_MATERIAL = 0x4130;  // material name, count, then face indices
constexpr uint16_t SMOOTHING_GROUPS = 0x4150;

// The chunks whose children lib3ds walks: the editor and keyframer sections,
// objects, materials and the keyframer's nodes.
bool holdsChunks(uint16_t id)
{
    switch (id) {
    case 0x3D3D:
    case NAMED_OBJECT:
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

// Calls visit(id, dataBegin, dataEnd) for each chunk from begin to end, as
// long as each header and length fits and visit agrees.
template <class Visit>
bool eachChunk(const unsigned char* bytes, size_t begin, size_t end, Visit visit)
{
    size_t at = begin;
    while (at < end) {
        if (end - at < CHUNK_HEADER) return false;
        const uint32_t length = dword(bytes + at + 2);
        if (length < CHUNK_HEADER || length > end - at) return false;
        if (!visit(word(bytes + at), at + CHUNK_HEADER, at + length)) return false;
        at += length;
    }
    return true;
}

// A list chunk: a 16-bit count, then count entries of entrySize bytes.
bool listFits(const unsigned char* bytes, size_t begin, size_t end, size_t entrySize, uint16_t& count)
{
    if (end - begin < 2) return false;
    count = word(bytes + begin);
    return 2 + size_t(count) * entrySize <= end - begin;
}

bool faceMaterialFits(const unsigned char* bytes, size_t begin, size_t end, uint16_t faces)
{
    const void* nul = std::memchr(bytes + begin, 0, end - begin);
    if (!nul) return false;
    const size_t list = size_t(static_cast<const unsigned char*>(nul) - bytes) + 1;
    uint16_t count;
    if (!listFits(bytes, list, end, 2, count)) return false;
    for (size_t i = 0; i < count; ++i)
        if (word(bytes + list + 2 + 2 * i) >= faces) return false;
    return true;
}

bool faceListFits(const unsigned char* bytes, size_t begin, size_t end, uint16_t points)
{
    uint16_t faces;
    if (!listFits(bytes, begin, end, 8, faces)) return false;
    for (size_t f = 0; f < faces; ++f)
        for (size_t corner = 0; corner < 3; ++corner)
            if (word(bytes + begin + 2 + 8 * f + 2 * corner) >= points) return false;
    return eachChunk(bytes, begin + 2 + 8 * size_t(faces), end, [&](uint16_t id, size_t from, size_t to) {
        if (id == FACE_MATERIAL) return faceMaterialFits(bytes, from, to, faces);
        if (id == SMOOTHING_GROUPS) return 4 * size_t(faces) <= to - from;
        return true;
    });
}

// The point count comes first, wherever its chunk lies among the others.
bool meshFits(const unsigned char* bytes, size_t begin, size_t end)
{
    uint16_t points = 0;
    const bool listsFit = eachChunk(bytes, begin, end, [&](uint16_t id, size_t from, size_t to) {
        uint16_t count;
        if (id == POINT_LIST) return listFits(bytes, from, to, 12, points);
        if (id == POINT_FLAGS) return listFits(bytes, from, to, 2, count);
        if (id == TEXTURE_COORDINATES) return listFits(bytes, from, to, 8, count);
        return true;
    });
    return listsFit && eachChunk(bytes, begin, end, [&](uint16_t id, size_t from, size_t to) {
               return id != FACE_LIST || faceListFits(bytes, from, to, points);
           });
}

bool childrenFit(const unsigned char* bytes, size_t begin, size_t end)
{
    return eachChunk(bytes, begin, end, [&](uint16_t id, size_t from, size_t to) {
        if (id == TRIANGLE_MESH) return meshFits(bytes, from, to);
        if (!holdsChunks(id)) return true;
        if (id == NAMED_OBJECT) {
            const void* nul = std::memchr(bytes + from, 0, to - from);
            if (!nul) return false;
            from = size_t(static_cast<const unsigned char*>(nul) - bytes) + 1;
        }
        return childrenFit(bytes, from, to);
    });
}

}  // namespace

bool chunkTreeFits(const unsigned char* bytes, size_t size)
{
    if (size < CHUNK_HEADER || word(bytes) != MAIN_CHUNK) return false;
    const uint32_t length = dword(bytes + 2);
    if (length < CHUNK_HEADER || length > size) return false;
    return childrenFit(bytes, CHUNK_HEADER, length);
}
