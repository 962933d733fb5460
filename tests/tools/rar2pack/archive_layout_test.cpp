// The bytes of the archive around the packed data: marker, headers and
// their fields, as a reader walks them.
#include <gtest/gtest.h>

#include "extractor/crc32.h"
#include "pack_samples.h"

namespace {

using namespace packtest;

// Little-endian readers for 16-bit and 32-bit fields at a byte offset.
uint32_t le16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t le32(const Bytes& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

struct FileBlock {
    uint32_t flags, packedSize, unpackedSize, fileCrc, time, attributes;
    uint8_t host, version, method;
    std::string name;
    bool headerCrcMatches;
};

// Checks the marker and the 13-byte main header at offset 7 (CRC, type 0x73, flags, size), so the
// first file block starts at 20. Each file block holds its CRC at +0, type 0x74 at +2, its fields
// after that and the name at +32; the next block follows the header and the packed data.
std::vector<FileBlock> walk(const Bytes& a, uint32_t& mainFlags)
{
    const uint8_t marker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    EXPECT_TRUE(std::equal(marker, marker + 7, a.begin()));
    EXPECT_EQ(a[9], 0x73);
    EXPECT_EQ(le16(a, 12), 13u);
    // A header's CRC is the low 16 bits of CRC32 over the header from its type byte on; here that
    // is bytes 9 to 19.
    EXPECT_EQ(le16(a, 7), crc32Of(a.data() + 9, 11) & 0xFFFF);
    mainFlags = le16(a, 10);
    std::vector<FileBlock> blocks;
    for (size_t at = 20; at < a.size();) {
        EXPECT_EQ(a[at + 2], 0x74);
        uint32_t headerSize = le16(a, at + 5);
        FileBlock f;
        f.flags = le16(a, at + 3);
        f.packedSize = le32(a, at + 7);
        f.unpackedSize = le32(a, at + 11);
        f.host = a[at + 15];
        f.fileCrc = le32(a, at + 16);
        f.time = le32(a, at + 20);
        f.version = a[at + 24];
        f.method = a[at + 25];
        f.attributes = le32(a, at + 28);
        f.name.assign(a.begin() + ptrdiff_t(at + 32), a.begin() + ptrdiff_t(at + 32 + le16(a, at + 26)));
        EXPECT_EQ(headerSize, 32 + f.name.size());
        f.headerCrcMatches = le16(a, at) == (crc32Of(a.data() + at + 2, headerSize - 2) & 0xFFFF);
        blocks.push_back(f);
        // The loop ends once at reaches the end of the archive; the check below fails if a block
        // claims more bytes than are left.
        at += headerSize + f.packedSize;
        EXPECT_LE(at, a.size());
    }
    return blocks;
}

TEST(ArchiveLayout, HeadersDescribeEachMember)
{
    rar2pack::PackMember text = member("dir/text.txt", textSample(60000, 3));
    text.dosTime = rar2pack::dosTimeFromUnix(1700000000, true);  // 2023-11-14 22:13:20 UTC
    text.attributes = 0100755;
    std::vector<rar2pack::PackMember> members = {text, member("noise", noiseSample(2000, 1)), member("empty", {})};
    // Six combinations; only level 5 also sets a password.
    for (bool solid : {false, true}) {
        for (int level : {0, 3, 5}) {
            SCOPED_TRACE(testing::Message() << "solid " << solid << " level " << level);
            rar2pack::PackOptions o;
            o.level = level;
            o.solid = solid;
            o.password = level == 5 ? "vyr" : "";
            Bytes archive;
            ASSERT_EQ(rar2pack::packArchive(members, o, archive), rar2pack::PackResult::Ok);
            uint32_t mainFlags = 0;
            std::vector<FileBlock> blocks = walk(archive, mainFlags);
            // Main header flag 0x08 is set for solid archives and clear otherwise.
            EXPECT_EQ(mainFlags, solid ? 0x08u : 0u);
            ASSERT_EQ(blocks.size(), members.size());
            for (size_t i = 0; i < blocks.size(); ++i) {
                const FileBlock& b = blocks[i];
                EXPECT_TRUE(b.headerCrcMatches) << i;
                EXPECT_EQ(b.name, members[i].name);
                EXPECT_EQ(b.unpackedSize, members[i].data.size());
                EXPECT_EQ(b.fileCrc, crc32Of(members[i].data.data(), members[i].data.size()));
                EXPECT_EQ(b.version, 20);
                EXPECT_EQ(b.host, rar2pack::HOST_UNIX);
                EXPECT_EQ(b.time, members[i].dosTime);
                EXPECT_EQ(b.attributes, members[i].attributes);
                // 0x8000 must be set in every file header.
                EXPECT_TRUE(b.flags & 0x8000);
                // Flag 0x04 must be set exactly when a password is given.
                EXPECT_EQ((b.flags & 0x04) != 0, !o.password.empty());
                if (!o.password.empty()) {
                    // With a password, the packed size must be a whole number of 16-byte blocks.
                    EXPECT_EQ(b.packedSize % 16, 0u);
                }
                EXPECT_EQ(b.flags & 0xE0, 0u) << "members below 64 KiB of history use the smallest dictionary";
                EXPECT_EQ(b.flags & 0x10, 0u) << "nothing before the first member, and no later one is compressed";
            }
            bool textCompressed = level > 0;
            // The method byte is 0x30 plus the level for compressed data, so level 3 gives 0x33,
            // and 0x30 for stored data.
            EXPECT_EQ(blocks[0].method, textCompressed ? 0x30 + level : 0x30);
            EXPECT_EQ(blocks[1].method, 0x30) << "incompressible data is stored";
            EXPECT_EQ(blocks[2].method, 0x30);
        }
    }
    // The DOS date in the high half packs years since 1980 shifted by 9, the month by 5, and the
    // day. The time in the low half packs the hour shifted by 11, the minute by 5, and the seconds
    // halved.
    EXPECT_EQ(text.dosTime, uint32_t((43 << 9 | 11 << 5 | 14) << 16 | (22 << 11 | 13 << 5 | 10)));
}

TEST(ArchiveLayout, DictionaryBitsFollowTheReachOfTheStream)
{
    struct Case {
        size_t size;
        uint32_t bits;
    };
    // The dictionary bits are read from the first file block's flags at offset 23. 60000 bytes
    // give 0x00, 70000 give 0x20, 300000 give 0x60, and one byte over 1 MiB gives 0x80.
    for (Case c : {Case{60000, 0x00}, Case{70000, 0x20}, Case{300000, 0x60}, Case{0x100001, 0x80}}) {
        Bytes archive;
        rar2pack::PackOptions o;
        o.level = 1;
        ASSERT_EQ(rar2pack::packArchive({member("m", runsSample(c.size, 1))}, o, archive), rar2pack::PackResult::Ok);
        EXPECT_EQ(le16(archive, 20 + 3) & 0xE0, c.bits) << c.size;
    }
}

TEST(ArchiveLayout, SameInputSameBytes)
{
    // Solid packing with a password must still give the same bytes from the same input.
    std::vector<rar2pack::PackMember> members = {member("a", textSample(30000, 1)),
                                                 member("b.wav", wavFile(pcmSamples(5000, 2, 16, 2), 2, 16))};
    rar2pack::PackOptions o;
    o.solid = true;
    o.password = "vyr";
    Bytes first, second;
    ASSERT_EQ(rar2pack::packArchive(members, o, first), rar2pack::PackResult::Ok);
    ASSERT_EQ(rar2pack::packArchive(members, o, second), rar2pack::PackResult::Ok);
    EXPECT_TRUE(first == second);
}

TEST(ArchiveLayout, RefusesWhatTheFormatCannotHold)
{
    Bytes archive;
    rar2pack::PackOptions o;
    // Names with a backslash, empty names and names of 260 characters are refused, while 259
    // characters pass. Levels above 5 and a 256-character password are refused too.
    EXPECT_EQ(rar2pack::packArchive({member("a\\b", {1})}, o, archive), rar2pack::PackResult::BadName);
    EXPECT_EQ(rar2pack::packArchive({member("", {1})}, o, archive), rar2pack::PackResult::BadName);
    EXPECT_EQ(rar2pack::packArchive({member(std::string(260, 'n'), {1})}, o, archive), rar2pack::PackResult::BadName);
    EXPECT_EQ(rar2pack::packArchive({member(std::string(259, 'n'), {1})}, o, archive), rar2pack::PackResult::Ok);
    o.level = 6;
    EXPECT_EQ(rar2pack::packArchive({member("a", {1})}, o, archive), rar2pack::PackResult::BadLevel);
    o.level = 5;
    o.password = std::string(256, 'p');
    EXPECT_EQ(rar2pack::packArchive({member("a", {1})}, o, archive), rar2pack::PackResult::PasswordTooLong);
}

}  // namespace
