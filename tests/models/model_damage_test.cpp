// Damaged scenes that once crashed, hung or leaked inside lib3ds: each must
// be refused before lib3ds reads it, or load cleanly.
#include "model_fixtures.h"
#include "models/model_file.h"

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

uint32_t dwordAt(const Bytes& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

void setWord(Bytes& bytes, size_t at, unsigned value)
{
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

void setDword(Bytes& bytes, size_t at, uint32_t value)
{
    setWord(bytes, at, value & 0xFFFF);
    setWord(bytes, at + 2, value >> 16);
}

// The headers of the chunks met following ids down from the main chunk,
// taking the first child of each id; the last is the chunk asked for.
std::vector<size_t> chunkPath(const Bytes& bytes, std::initializer_list<uint16_t> ids)
{
    std::vector<size_t> path{0};
    for (uint16_t id : ids) {
        const size_t parent = path.back();
        size_t at = parent + 6;
        while (at < parent + dwordAt(bytes, parent + 2) && (bytes[at] | bytes[at + 1] << 8) != id)
            at += dwordAt(bytes, at + 2);
        EXPECT_LT(at, parent + dwordAt(bytes, parent + 2)) << std::hex << id;
        path.push_back(at);
    }
    return path;
}

size_t chunkAt(const Bytes& bytes, std::initializer_list<uint16_t> ids) { return chunkPath(bytes, ids).back(); }

// The box scene: material "Red", object node "Box" (id 2), camera node
// (id 0) and target node (id 1), the target's position track last in the
// file.
Bytes boxSceneBytes()
{
    ModelWriter scene = boxScene(10);
    std::ifstream in(saveScene(scene, "damage"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr uint16_t EDITOR = 0x3D3D, MATERIAL = 0xAFFF, KEYFRAMER = 0xB000;
constexpr uint16_t OBJECT_NODE = 0xB002, CAMERA_NODE = 0xB003, TARGET_NODE = 0xB004, NODE_HEADER = 0xB010;

// Where a node header's parent id lies: after the name and two flag words.
size_t parentIdAt(const Bytes& bytes, uint16_t node)
{
    const size_t header = chunkAt(bytes, {KEYFRAMER, node, NODE_HEADER});
    size_t at = header + 6;
    while (bytes[at]) ++at;
    return at + 5;
}

TEST(ModelDamage, LibraryFaultsAreRefusedBeforeTheLibraryReadsTheFile)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"a colour holding a chunk of length zero (lib3ds reads that chunk for ever)",
         [](Bytes& bytes) {
             setDword(bytes, chunkAt(bytes, {EDITOR, MATERIAL, 0xA010}) + 6 + 2, 0);
         }},
        {"a key whose spline flags carry it past the end of the file (lib3ds loses the node)",
         [](Bytes& bytes) {
             const size_t track = chunkAt(bytes, {KEYFRAMER, TARGET_NODE, 0xB020});
             ASSERT_EQ(track + dwordAt(bytes, track + 2), bytes.size());
             setWord(bytes, track + 6 + 14 + 4, 0x1F);
         }},
        {"a node whose parent id is its own (lib3ds recurses until the stack runs out)",
         [](Bytes& bytes) { setWord(bytes, parentIdAt(bytes, OBJECT_NODE), 2); }},
        {"a node whose id chunk has id zero: lib3ds stops reading the node there, so its id is its place, 0, "
         "and its parent id 0 too",
         [](Bytes& bytes) {
             setWord(bytes, chunkAt(bytes, {KEYFRAMER, OBJECT_NODE, 0xB030}), 0);
         }},
        {"a camera node without an id whose parent is its place (the same, by default)",
         [](Bytes& bytes) {
             const size_t id = chunkAt(bytes, {KEYFRAMER, CAMERA_NODE, 0xB030});
             setWord(bytes, id, 0x7777);  // an unknown chunk now: the node keeps its place, 1
             setWord(bytes, parentIdAt(bytes, CAMERA_NODE), 1);
         }},
        {"a morph key naming a target longer than lib3ds keeps for one (it gives up and loses the node)",
         [](Bytes& bytes) {
             std::vector<size_t> path = chunkPath(bytes, {KEYFRAMER, OBJECT_NODE, 0xB020});
             Bytes track{0x26, 0xB0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
             const Bytes name = {'M', 'o', 'r', 'p', 'h', 'T', 'a', 'r', 'g', 'e', 't', 0};
             track.insert(track.end(), name.begin(), name.end());
             setDword(track, 2, uint32_t(track.size()));
             bytes.insert(bytes.begin() + long(path.back()), track.begin(), track.end());
             path.pop_back();
             for (size_t header : path)
                 setDword(bytes, header + 2, dwordAt(bytes, header + 2) + uint32_t(track.size()));
         }},
        {"a material name longer than lib3ds keeps (it gives up part way and loses the material)",
         [](Bytes& bytes) {
             const std::vector<size_t> path = chunkPath(bytes, {EDITOR, MATERIAL, 0xA000});
             const Bytes longer(70, 'x');
             bytes.insert(bytes.begin() + long(path.back()) + 6, longer.begin(), longer.end());
             for (size_t header : path) setDword(bytes, header + 2, dwordAt(bytes, header + 2) + 70);
         }},
    };
    const Bytes whole = boxSceneBytes();
    for (const Case& c : cases) {
        Bytes bytes = whole;
        c.damage(bytes);
        ModelRefusal refusal = ModelRefusal::NONE;
        EXPECT_EQ(readModelBytes(bytes.data(), bytes.size(), &refusal), nullptr) << c.what;
        EXPECT_EQ(refusal, ModelRefusal::CHUNK_TREE) << c.what;
    }
}

// lib3ds moves the camera under its target, then, finding the target no
// longer in the tree, puts the camera back on top: the loop is broken.
TEST(ModelDamage, NodesThatAreEachOthersParentLoad)
{
    Bytes bytes = boxSceneBytes();
    setWord(bytes, parentIdAt(bytes, CAMERA_NODE), 1);
    setWord(bytes, parentIdAt(bytes, TARGET_NODE), 0);
    ModelRefusal refusal = ModelRefusal::CHUNK_TREE;
    Lib3dsFile* file = readModelBytes(bytes.data(), bytes.size(), &refusal);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(refusal, ModelRefusal::NONE);
    lib3ds_file_eval(file, 5);
    lib3ds_file_free(file);
}

}  // namespace
