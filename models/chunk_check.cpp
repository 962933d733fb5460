#include "models/chunk_check.h"

#include <cstdint>
#include <cstring>
#include <vector>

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

// lib3ds keeps a name in 64 bytes (the scene's in 13, a morph key's in 11)
// and refuses a longer one, part way through whatever it was reading.
constexpr size_t NAME_CAPACITY = 64, SCENE_NAME_CAPACITY = 13, MORPH_NAME_CAPACITY = 11;
constexpr uint16_t KEYFRAMER_HEADER = 0xB00A;  // revision, scene name, frame count
constexpr uint16_t BOX_MAP = 0x4190;           // six material names
constexpr uint16_t NODE_ID = 0xB030;
constexpr uint16_t NODE_HEADER = 0xB010;  // name, two flag words, parent id

// Where lib3ds starts walking a chunk's children, after the fields it reads
// first; -1 for a chunk it reads as one piece. A child of length zero would
// keep it reading the same chunk for ever.
int fieldsBeforeChildren(uint16_t id)
{
    switch (id) {
    case 0x3D3D:  // editor section
    case 0xAFFF:  // material
    case 0xA010:  // its colours and percentages
    case 0xA020:
    case 0xA030:
    case 0xA040:
    case 0xA041:
    case 0xA050:
    case 0xA052:
    case 0xA053:
    case 0xA084:
    case 0xA200:  // its maps and masks
    case 0xA204:
    case 0xA210:
    case 0xA220:
    case 0xA230:
    case 0xA33A:
    case 0xA33C:
    case 0xA33D:
    case 0xA33E:
    case 0xA340:
    case 0xA342:
    case 0xA344:
    case 0xA346:
    case 0xA348:
    case 0xA34A:
    case 0xA34C:
    case 0x1200:  // solid background
    case 0x3000:  // default view
    case 0xB000:  // keyframer section and its nodes
    case 0xB001:
    case 0xB002:
    case 0xB003:
    case 0xB004:
    case 0xB005:
    case 0xB006:
    case 0xB007: return 0;
    case 0x1300: return 4;   // gradient: its midpoint
    case 0x4600: return 12;  // light: its position
    case 0x4610: return 20;  // spotlight: target, hotspot, falloff
    case 0x4700: return 32;  // camera: position, target, roll, lens
    case 0x7001: return 14;  // viewport layout: seven words
    case 0x2200:             // fog, layer fog, distance cue: four numbers each
    case 0x2302:
    case 0x2300: return 16;
    default: return -1;
    }
}

// Chunks that are, or start with, a zero-terminated name.
bool startsWithName(uint16_t id)
{
    switch (id) {
    case NAMED_OBJECT:
    case 0xA000:  // material
    case 0xA300:  // map file
    case 0x4653:  // spotlight projector
    case NODE_HEADER:
    case 0xB011:  // node instance
        return true;
    default: return false;
    }
}

uint16_t word(const unsigned char* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t dword(const unsigned char* at) { return uint32_t(word(at)) | uint32_t(word(at + 2)) << 16; }

// Where the data after the zero-terminated name at begin starts, or 0 when
// the name does not end inside the chunk or is longer than lib3ds keeps.
size_t afterName(const unsigned char* bytes, size_t begin, size_t end, size_t capacity = NAME_CAPACITY)
{
    if (begin > end) return 0;
    const size_t limit = end - begin < capacity ? end - begin : capacity;
    const void* nul = std::memchr(bytes + begin, 0, limit);
    return nul ? size_t(static_cast<const unsigned char*>(nul) - bytes) + 1 : 0;
}

// Calls visit(id, dataBegin, dataEnd) for each chunk from begin to end, as
// long as each header and length fits and visit agrees. lib3ds takes a chunk
// of id zero for the end of its parent and reads nothing after it, whatever
// its length.
template <class Visit>
bool eachChunk(const unsigned char* bytes, size_t begin, size_t end, Visit visit)
{
    size_t at = begin;
    while (at < end) {
        if (end - at < CHUNK_HEADER) return false;
        if (word(bytes + at) == 0) return true;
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
    const size_t list = afterName(bytes, begin, end);
    if (!list) return false;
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

// The bytes of a keyframer track's key value: 0 for none, -1 for a name.
int trackValueSize(uint16_t id)
{
    switch (id) {
    case 0xB020:             // position
    case 0xB022:             // scale
    case 0xB025: return 12;  // colour
    case 0xB021: return 16;  // rotation: angle and axis
    case 0xB023:             // field of view
    case 0xB024:             // roll
    case 0xB027:             // hotspot
    case 0xB028: return 4;   // falloff
    case 0xB026: return -1;  // morph target
    case 0xB029: return 0;   // hide
    default: return -2;
    }
}

// A track: flags, two unused words, a signed key count, then each key's
// frame and flags, one float for each of the five spline parameters its
// flags name, and the value. lib3ds allocates each key before reading it,
// so a key cut short is lost when the read fails.
bool trackFits(const unsigned char* bytes, size_t begin, size_t end, int valueSize)
{
    constexpr size_t TRACK_HEADER = 14, KEY_HEADER = 6;
    if (end - begin < TRACK_HEADER) return false;
    const int32_t keys = int32_t(dword(bytes + begin + 10));
    size_t at = begin + TRACK_HEADER;
    for (int32_t k = 0; k < keys; ++k) {
        if (end - at < KEY_HEADER) return false;
        const uint16_t flags = word(bytes + at + 4);
        at += KEY_HEADER;
        for (int bit = 0; bit < 5; ++bit)
            if (flags & 1 << bit) at += 4;
        if (at > end) return false;
        if (valueSize < 0) {
            at = afterName(bytes, at, end, MORPH_NAME_CAPACITY);
            if (!at) return false;
        } else if (size_t(valueSize) > end - at) {
            return false;
        } else {
            at += size_t(valueSize);
        }
    }
    return true;
}

bool childrenFit(const unsigned char* bytes, size_t begin, size_t end)
{
    return eachChunk(bytes, begin, end, [&](uint16_t id, size_t from, size_t to) {
        if (id == TRIANGLE_MESH) return meshFits(bytes, from, to);
        if (const int valueSize = trackValueSize(id); valueSize != -2) return trackFits(bytes, from, to, valueSize);
        if (startsWithName(id) && !afterName(bytes, from, to)) return false;
        // lib3ds would read a node's links from whatever follows.
        if (id == NODE_ID) return to - from >= 2;
        if (id == NODE_HEADER) return to - afterName(bytes, from, to) >= 6;
        if (id == KEYFRAMER_HEADER) return afterName(bytes, from + 2, to, SCENE_NAME_CAPACITY) != 0;
        if (id == BOX_MAP) {
            for (int side = 0; side < 6 && from; ++side) from = afterName(bytes, from, to);
            return from != 0;
        }
        if (id == NAMED_OBJECT) return childrenFit(bytes, afterName(bytes, from, to), to);
        const int fields = fieldsBeforeChildren(id);
        // Fields that run to or past the end leave lib3ds no children to read.
        if (fields < 0 || size_t(fields) >= to - from) return true;
        return childrenFit(bytes, from + size_t(fields), to);
    });
}

// The keyframer's node tree as lib3ds builds it, with only what decides its
// shape. lib3ds hangs each node it reads under the first node, in tree order,
// that carries its parent's id, and then moves under it every top-level node
// whose parent id is its own, inserting each anew: a node that is, or comes
// to be, its own ancestor sends it round without end. The same steps are
// taken here with a count of them, before lib3ds takes any.
struct TreeNode {
    const char* name;
    uint16_t id, parentId;
    int up = -1, next = -1, children = -1;
};

constexpr uint16_t NO_PARENT = 0xFFFF;
constexpr int MAX_NODE_DEPTH = 1000;  // lib3ds recurses once for each level

class NodeTree {
public:
    // The node's id is its place among the section's nodes unless a chunk
    // gives one; its parent id is zero unless its header gives one.
    bool readSection(const unsigned char* bytes, size_t begin, size_t end)
    {
        uint16_t place = 0;
        return eachChunk(bytes, begin, end, [&](uint16_t id, size_t from, size_t to) {
            if (id < 0xB001 || id > 0xB007) return true;
            TreeNode node{"", place++, 0};
            eachChunk(bytes, from, to, [&](uint16_t part, size_t at, size_t partEnd) {
                if (part == NODE_ID) node.id = word(bytes + at);
                if (part != NODE_HEADER) return true;
                node.name = reinterpret_cast<const char*>(bytes + at);
                node.parentId = word(bytes + afterName(bytes, at, partEnd) + 4);
                return true;
            });
            nodes_.push_back(node);
            stepsLeft_ = 8 * nodes_.size() + 16;
            return insert(int(nodes_.size()) - 1, 0);
        });
    }

    bool shallow() const
    {
        for (int at = 0; at < int(nodes_.size()); ++at) {
            int depth = 0;
            for (int up = nodes_[at].up; up >= 0; up = nodes_[up].up)
                if (++depth > MAX_NODE_DEPTH) return false;
        }
        return true;
    }

private:
    std::vector<TreeNode> nodes_;
    int top_ = -1;
    size_t stepsLeft_ = 0;

    int& listOf(int parent) { return parent < 0 ? top_ : nodes_[parent].children; }

    // Depth first, parents before their children, without recursing.
    int find(uint16_t id) const
    {
        for (int at = top_; at >= 0;) {
            if (nodes_[at].id == id) return at;
            if (nodes_[at].children >= 0) {
                at = nodes_[at].children;
                continue;
            }
            while (at >= 0 && nodes_[at].next < 0) at = nodes_[at].up;
            if (at >= 0) at = nodes_[at].next;
        }
        return -1;
    }

    void remove(int node)
    {
        int& head = listOf(nodes_[node].up);
        if (head == node) {
            head = nodes_[node].next;
        } else {
            int before = head;
            while (nodes_[before].next != node) before = nodes_[before].next;
            nodes_[before].next = nodes_[node].next;
        }
        nodes_[node].next = -1;
        nodes_[node].up = -1;
    }

    bool insert(int node, int depth)
    {
        if (stepsLeft_-- == 0 || depth > MAX_NODE_DEPTH) return false;
        TreeNode& inserted = nodes_[node];
        inserted.up = inserted.parentId == NO_PARENT ? -1 : find(inserted.parentId);
        int& head = listOf(inserted.up);
        int before = -1;
        for (int at = head; at >= 0 && std::strcmp(nodes_[at].name, inserted.name) <= 0; at = nodes_[at].next)
            before = at;
        inserted.next = before < 0 ? head : nodes_[before].next;
        (before < 0 ? head : nodes_[before].next) = node;
        if (inserted.id == NO_PARENT) return true;
        for (int at = top_, next; at >= 0; at = next) {
            next = nodes_[at].next;
            if (nodes_[at].parentId != nodes_[node].id) continue;
            remove(at);
            if (!insert(at, depth + 1)) return false;
        }
        return true;
    }
};

bool nodeTreeFits(const unsigned char* bytes, size_t begin, size_t end)
{
    NodeTree tree;
    return eachChunk(bytes, begin, end,
                     [&](uint16_t id, size_t from, size_t to) {
                         return id != 0xB000 || tree.readSection(bytes, from, to);
                     }) &&
           tree.shallow();
}

}  // namespace

bool chunkTreeFits(const unsigned char* bytes, size_t size)
{
    if (size < CHUNK_HEADER || word(bytes) != MAIN_CHUNK) return false;
    const uint32_t length = dword(bytes + 2);
    if (length < CHUNK_HEADER || length > size) return false;
    return childrenFit(bytes, CHUNK_HEADER, length) && nodeTreeFits(bytes, CHUNK_HEADER, length);
}
