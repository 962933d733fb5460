#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "rar2pack/archive_writer.h"

namespace rar2pack {

// A member's bytes front to back, from memory or from its file, as many
// times as packing needs them.
struct MemberReader {
    const PackMember& member;
    FILE* file = nullptr;
    uint64_t offset = 0;

    explicit MemberReader(const PackMember& m) : member(m) {}
    ~MemberReader();
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;

    bool start();  // to the first byte again
    // Appends up to `count` bytes to `out`; false on a read error, or when
    // the file ends before the size it had when collected.
    bool read(size_t count, std::vector<uint8_t>& out);
};

}  // namespace rar2pack
