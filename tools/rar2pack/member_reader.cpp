/*
 * Serves a member's bytes in order, from memory or from its file; start opens the file once and
 * rewinds it on later calls, so packing can go over a member again, and the destructor closes it.
 */
#include "member_reader.h"

#include <algorithm>
#include <cstddef>

namespace rar2pack {

MemberReader::~MemberReader()
{
    if (file) std::fclose(file);
}

bool MemberReader::start()
{
    offset = 0;
    if (member.path.empty()) return true;
    if (file) return std::fseek(file, 0, SEEK_SET) == 0;
    file = std::fopen(member.path.c_str(), "rb");
    return file != nullptr;
}

bool MemberReader::read(size_t count, std::vector<uint8_t>& out)
{
    // Clamped to what the collected size leaves, so a read at the end appends nothing; a short
    // fread then means the file shrank.
    count = size_t(std::min<uint64_t>(count, member.size() - offset));
    size_t at = out.size();
    if (member.path.empty()) {
        out.insert(out.end(), member.data.begin() + std::ptrdiff_t(offset),
                   member.data.begin() + std::ptrdiff_t(offset + count));
    } else {
        out.resize(at + count);
        if (std::fread(out.data() + at, 1, count, file) != count) return false;
    }
    offset += count;
    return true;
}

}  // namespace rar2pack
