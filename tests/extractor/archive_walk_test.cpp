// The archive walk: markers, main and block headers, name matching, solid
// walks, stored copies and the final CRC test, on hand-built archives.
#include "extract_helpers.h"

#include "extractor/archive_headers.h"
#include "extractor/archive_list.h"
#include "extractor/extractor.h"
#include "extractor/extractor_hooks.h"

#include <gtest/gtest.h>

namespace {

// Opening of the log line for every failed extraction; the name asked for, or #index, follows it.
const std::string kFailure = "Error - couldn't extract >";

ArchiveLayout archiveOf(std::vector<MemberBlock> blocks)
{
    ArchiveLayout layout;
    layout.blocks = std::move(blocks);
    return layout;
}

TEST(NamesMatch, FoldsCaseAndSeparators)
{
    struct Case {
        const char* asked;
        const char* stored;
        bool match;
    };
    // ASCII case is ignored, and backslash, slash and underscore count as the same character, but
    // the whole name must match: a prefix or suffix match is not enough. Two empty names match.
    const Case cases[] = {
        {"data\\pic.jpg", "data/pic.jpg", true},
        {"DATA/PIC.JPG", "data\\pic.jpg", true},
        {"Data_Pic.jpg", "data/pic.jpg", true},
        {"a_b", "a/b", true},
        {"Data\\Pic.JPG", "data/pic.jpg", true},
        {"pic.jpg", "data/pic.jpg", false},
        {"pic.jpg", "pic.jpg2", false},
        {"pic.jpg2", "pic.jpg", false},
        {"\xe4", "\xc4", false},  // only ASCII letters fold
        {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(namesMatch(c.asked, c.stored), c.match) << c.asked << " vs " << c.stored;
}

TEST(ArchiveWalk, FindsMembersByNameAndPosition)
{
    Bytes archive = buildArchive(archiveOf({
        storedMember("data/first.txt", text("one")),
        compressedMember("data\\pic.jpg", literalStream("picture"), text("picture")),
        storedMember("twin", text("first twin")),
        storedMember("TWIN", text("second twin")),
    }));
    EXPECT_EQ(extractBytes(archive, "DATA\\FIRST.TXT").data, text("one"));
    EXPECT_EQ(extractBytes(archive, "Data_Pic.JPG").data, text("picture"));
    EXPECT_EQ(extractBytes(archive, "twin").data, text("first twin"));
    // Matching ignores case, so "TWIN" finds the first twin, and only extraction by position
    // reaches the second.
    EXPECT_EQ(extractBytes(archive, "TWIN").data, text("first twin"));
    EXPECT_EQ(extractBytesAt(archive, 3).data, text("second twin"));
    EXPECT_EQ(extractBytesAt(archive, 0).data, text("one"));
    // Position 4 is one past the last member, and the log names it as #4.
    Extraction past = extractBytesAt(archive, 4);
    EXPECT_EQ(past.result, 0);
    EXPECT_TRUE(logHas(past.log, kFailure + "#4< and allocated 0 Bytes of unused memory!")) << past.log;

    // A missing member leaves the output buffer null and logs that 0 bytes were allocated.
    Extraction missing = extractBytes(archive, "absent.txt");
    EXPECT_EQ(missing.result, 0);
    EXPECT_TRUE(missing.nullBuffer);
    EXPECT_TRUE(missing.data.empty());
    EXPECT_TRUE(logHas(missing.log, kFailure + "absent.txt< and allocated 0 Bytes of unused memory!")) << missing.log;
}

// The third member of a solid archive needs the first two decoded before it.
TEST(ArchiveWalk, SolidMemberAfterTwoPredecessors)
{
    BitWriter first;
    putUniformLzTable(first);
    for (char c : std::string("abcdefgh")) putLiteral(first, uint8_t(c));
    BitWriter second;  // continues with the same tables and window
    // Decoded in the window that a left behind: a match of 8 bytes taken 8 back repeats
    // "abcdefgh".
    putLongMatch(second, 8, 8);
    BitWriter third;
    // By then the window holds the 16 bytes of a and b, so a 16-byte match taken 16 back gives
    // "abcdefghabcdefgh" before the literal.
    putLongMatch(third, 16, 16);
    putLiteral(third, '!');

    MemberBlock a = compressedMember("a", first.finish(), text("abcdefgh"));
    MemberBlock b = compressedMember("b", second.finish(), text("abcdefgh"));
    MemberBlock c = compressedMember("c", third.finish(), text("abcdefghabcdefgh!"));
    b.flags |= FLAG_SOLID_CONTINUATION;
    c.flags |= FLAG_SOLID_CONTINUATION;
    ArchiveLayout layout = archiveOf({a, b, c});
    layout.mainFlags = ARCHIVE_SOLID;
    Extraction e = extractBytes(buildArchive(layout), "c");
    EXPECT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(e.data, text("abcdefghabcdefgh!"));

    // Without the solid flag the predecessors are skipped and c cannot decode.
    layout.mainFlags = 0;
    EXPECT_EQ(extractBytes(buildArchive(layout), "c").result, 0);
}

// One table row: the archive, the member asked for, the expected result, and the log lines that
// must appear.
struct WalkCase {
    const char* what;
    ArchiveLayout layout;
    const char* member;
    int result;
    std::vector<std::string> lines;  // in the log of that call
};

// A sub-block with an empty name and some data in it.
MemberBlock subBlock()
{
    MemberBlock m = storedMember("", text("owner"));
    m.type = SUB_BLOCK;
    return m;
}

MemberBlock withVersion(uint8_t version)
{
    MemberBlock m = storedMember("m", text("versioned"));
    m.unpackVersion = version;
    return m;
}

std::vector<WalkCase> walkCases()
{
    std::vector<WalkCase> cases;
    // A sub-block met before the member ends the walk with a failure; one placed after the member
    // is never reached.
    cases.push_back({"sub-block before",
                     archiveOf({subBlock(), storedMember("m", text("x"))}),
                     "m",
                     0,
                     {"Sorry, sub-headers not supported."}});
    cases.push_back(
        {"sub-block after", archiveOf({storedMember("m", text("x")), subBlock()}), "m", 1, {"Extracted 1 Bytes."}});
    // Of the unpack versions tried, 13 and 20 extract, and their neighbours 12 and 21 are refused.
    cases.push_back({"version 12", archiveOf({withVersion(12)}), "m", 0, {"unknown compression method"}});
    cases.push_back({"version 13", archiveOf({withVersion(13)}), "m", 1, {}});
    cases.push_back({"version 20", archiveOf({withVersion(20)}), "m", 1, {}});
    cases.push_back({"version 21", archiveOf({withVersion(21)}), "m", 0, {"unknown compression method"}});
    MemberBlock broken = storedMember("m", text("still fine"));
    broken.breakHeaderCrc = true;
    // A broken header CRC is only reported, and the member still extracts.
    cases.push_back({"header CRC mismatch", archiveOf({broken}), "m", 1, {"file header broken"}});
    MemberBlock badData = storedMember("m", text("data"));
    // Flipping one bit of the stored CRC makes the final CRC test fail even though the data are
    // intact.
    badData.fileCrc ^= 1;
    cases.push_back({"data CRC mismatch",
                     archiveOf({badData}),
                     "m",
                     0,
                     {"CRC32 error - file couldn't be decompressed correctly!"}});

    ArchiveLayout sfx = archiveOf({storedMember("m", text("x"))});
    // Bytes placed before the marker, as a self-extracting stub would put there, make the archive
    // refused with both messages.
    sfx.prefix = text("MZ\x90\x00 self-extracting stub");
    cases.push_back({"SFX stub",
                     sfx,
                     "m",
                     0,
                     {"unknown archive type (only plain RAR supported (normal and solid archives), SFX "
                      "and Volumes are NOT supported!)",
                      "Not a RAR file"}});
    ArchiveLayout old = archiveOf({});
    // A marker that the walk reads as the old format, and refuses.
    old.marker = "RE~^xyz";
    cases.push_back(
        {"old format", old, "m", 0, {"Attention: format as OLD detected! Can't handel archive!", "Not a RAR file"}});
    ArchiveLayout alternative = archiveOf({storedMember("m", text("x"))});
    alternative.marker = "Vantor!";
    cases.push_back({"alternative marker", alternative, "m", 1, {}});
    ArchiveLayout longMain = archiveOf({storedMember("m", text("after a long main header"))});
    // Main headers longer than 13 bytes are read past; shorter ones make the archive unreadable.
    longMain.mainHeaderSize = 40;
    cases.push_back({"main header above 13", longMain, "m", 1, {}});
    ArchiveLayout shortMain = archiveOf({storedMember("m", text("x"))});
    shortMain.mainHeaderSize = 5;
    cases.push_back({"main header below 13", shortMain, "m", 0, {"Not a RAR file"}});
    return cases;
}

TEST(ArchiveWalk, EdgeCases)
{
    for (const WalkCase& c : walkCases()) {
        Extraction e = extractBytes(buildArchive(c.layout), c.member);
        EXPECT_EQ(e.result, c.result) << c.what << "\n" << e.log;
        // A null buffer must come back exactly when the result is 0, so every success hands back a
        // buffer.
        EXPECT_EQ(e.nullBuffer, c.result == 0) << c.what;
        if (c.result == 0) {
            // Every failure logs the name asked for between ">" and "<".
            EXPECT_NE(e.log.find(kFailure + c.member + "< and allocated "), std::string::npos) << c.what;
        }
        for (const std::string& line : c.lines)
            EXPECT_TRUE(logHas(e.log, line)) << c.what << ": " << line << "\n" << e.log;
    }
}

// Real archives put comments and extended times after the name; the packed
// data starts after the whole header.
TEST(ArchiveWalk, PackedDataAfterTheWholeHeader)
{
    MemberBlock stored = storedMember("s", text("stored data"));
    // The bytes after the name sit between the name and the packed data, so the data must be found
    // from the header size and not from the end of the name.
    stored.afterName = text("\x1a\x00comment");
    MemberBlock packed = compressedMember("c", literalStream("packed data"), text("packed data"));
    packed.afterName = text("\x11\x22");
    Bytes archive = buildArchive(archiveOf({stored, packed}));
    EXPECT_EQ(extractBytes(archive, "s").data, text("stored data"));
    EXPECT_EQ(extractBytes(archive, "c").data, text("packed data"));
}

TEST(ArchiveWalk, EmptyMembersSucceedWithoutReading)
{
    // A compressed member with no packed data and extra flag bits, and a stored member with no
    // data, must both succeed with a non-null empty buffer.
    MemberBlock directory = compressedMember("dir", {}, {});
    directory.flags |= 0xE0;
    Bytes archive = buildArchive(archiveOf({directory, storedMember("empty", {})}));
    for (const char* name : {"dir", "empty"}) {
        Extraction e = extractBytes(archive, name);
        EXPECT_EQ(e.result, 1) << name << e.log;
        EXPECT_FALSE(e.nullBuffer);
        EXPECT_TRUE(e.data.empty());
    }
}

// Whole blocks are decrypted; exactly the unpacked size is delivered.
TEST(ArchiveWalk, EncryptedStoredMemberOfOddSize)
{
    Bytes data = text("twenty-one bytes long");
    MemberBlock m = storedMember("odd", data);
    encryptMember(m, "pw");
    // The 21 bytes are padded to two whole 16-byte blocks, 32 bytes, and only the first 21
    // decrypted bytes may be delivered.
    ASSERT_EQ(m.packed.size(), 32u);
    Bytes archive = buildArchive(archiveOf({m}));
    Extraction e = extractBytes(archive, "odd", "pw");
    EXPECT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(e.data, data);
    // A wrong password and no password both fail.
    EXPECT_EQ(extractBytes(archive, "odd", "wrong").result, 0);
    EXPECT_EQ(extractBytes(archive, "odd", nullptr).result, 0);
}

// Both solid members use the same password. b decrypts only if the cipher is keyed again for its
// own data, while the decoder still keeps a's window.
TEST(ArchiveWalk, EncryptedSolidMembersEachRekeyed)
{
    BitWriter first;
    putUniformLzTable(first);
    for (char c : std::string("secret")) putLiteral(first, uint8_t(c));
    BitWriter second;
    putLongMatch(second, 6, 6);
    MemberBlock a = compressedMember("a", first.finish(), text("secret"));
    MemberBlock b = compressedMember("b", second.finish(), text("secret"));
    b.flags |= FLAG_SOLID_CONTINUATION;
    encryptMember(a, "k");
    encryptMember(b, "k");
    ArchiveLayout layout = archiveOf({a, b});
    layout.mainFlags = ARCHIVE_SOLID;
    Extraction e = extractBytes(buildArchive(layout), "b", "k");
    EXPECT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(e.data, text("secret"));
}

// Every call must leave the extractor's copy of the password wiped: one that succeeds, one that
// misses the member, and one that cannot open the archive.
TEST(ArchiveWalk, PasswordCopyWipedAfterEveryCall)
{
    Bytes archive = buildArchive(archiveOf({storedMember("m", text("x"))}));
    extractBytes(archive, "m", "secret");
    EXPECT_TRUE(extractorPasswordWiped());
    extractBytes(archive, "absent", "secret");
    EXPECT_TRUE(extractorPasswordWiped());
    extractFile(testTempDir() + "/no-such-archive.rar", "m", "secret");
    EXPECT_TRUE(extractorPasswordWiped());
}

TEST(ArchiveWalk, OverlongNamesRefused)
{
    Bytes archive = buildArchive(archiveOf({storedMember("m", text("x"))}));
    // 260 bytes, one more than the member name limit.
    std::string longMember(260, 'm');
    Extraction e = extractBytes(archive, longMember.c_str());
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(logHas(e.log, "Error - member name missing or longer than 259 bytes.")) << e.log;

    // A "/" followed by 255 letters is 256 bytes, one over the archive name limit.
    e = extractFile("/" + std::string(255, 'a'), "m");
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(logHas(e.log, "Error - archive name missing or longer than 255 bytes.")) << e.log;

    e = extractBytes(archive, "m", std::string(255, 'p').c_str());
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(logHas(e.log, "Error - password missing or longer than 254 bytes.")) << e.log;
    // A 255-byte password fails and a 254-byte one passes, so the limit of 254 is inclusive.
    EXPECT_EQ(extractBytes(archive, "m", std::string(254, 'p').c_str()).result, 1);

    // A stored name that does not fit is never matched, not even by its prefix.
    std::string storedName(300, 'n');
    // The stored name is 300 bytes. Asking for its first 259 bytes must not match a cut-down copy
    // of it.
    Bytes longNamed = buildArchive(archiveOf({storedMember(storedName, text("long"))}));
    e = extractBytes(longNamed, storedName.substr(0, 259).c_str());
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(logHas(e.log, "Name of a member longer than 259 bytes, never matched.")) << e.log;
}

TEST(ArchiveList, EveryMemberWithItsFields)
{
    MemberBlock packed = compressedMember("dir\\packed.txt", literalStream("abc"), text("abc"));
    packed.afterName = text("xy");
    MemberBlock broken = storedMember("stored", text("12345"));
    broken.breakHeaderCrc = true;
    // The sub-block is counted apart and not listed, so only the two file members appear.
    ArchiveLayout layout = archiveOf({packed, subBlock(), broken});
    layout.mainFlags = ARCHIVE_SOLID;
    Bytes archive = buildArchive(layout);
    // The listing reads by path, so the built archive is written to a file first.
    std::string path = testTempDir() + "/list.rar";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(archive.data(), 1, archive.size(), f);
    fclose(f);

    ArchiveListing listing;
    ASSERT_EQ(listArchive(path.c_str(), listing), LIST_OK);
    EXPECT_EQ(listing.archiveFlags, ARCHIVE_SOLID);
    EXPECT_EQ(listing.subBlocks, 1u);
    ASSERT_EQ(listing.members.size(), 2u);
    const ArchiveMember& m = listing.members[0];
    EXPECT_EQ(m.name, "dir\\packed.txt");
    EXPECT_EQ(m.packedSize, packed.packed.size());
    EXPECT_EQ(m.unpackedSize, 3u);
    EXPECT_EQ(m.method, 0x33);
    EXPECT_EQ(m.unpackVersion, 20);
    EXPECT_EQ(m.flags, 0x8000);
    EXPECT_EQ(m.fileCrc, crcOf(text("abc")));
    // The first member header comes 20 bytes into the file, after the marker and the main header.
    EXPECT_EQ(m.headerOffset, 20);
    // The data start at 20, plus 32 bytes before the name, plus the 14-byte name, plus the 2 bytes
    // after it.
    EXPECT_EQ(m.dataOffset, 20 + 32 + 14 + 2);
    EXPECT_TRUE(m.headerCrcOk);
    // A broken header CRC is recorded for that member and does not stop the listing.
    EXPECT_FALSE(listing.members[1].headerCrcOk);
    EXPECT_EQ(listing.members[1].method, 0x30);

    EXPECT_EQ(listArchive((testTempDir() + "/none.rar").c_str(), listing), LIST_CANNOT_OPEN);
    // A text file from the repository is not a RAR archive.
    EXPECT_EQ(listArchive(repoFixture("README.md").c_str(), listing), LIST_NOT_RAR);
}

}  // namespace

namespace {

// Replacement hooks: an allocator that always fails, an opener that never opens, and an opener
// that reads through fopen.
void* failAllocation(size_t) { return nullptr; }

FILE* openNothing(const char*) { return nullptr; }

FILE* openFile(const char* name) { return fopen(name, "rb"); }

// The messages no other test reaches.
TEST(ArchiveWalk, RemainingMessages)
{
    Extraction e = extractFile(testTempDir() + "/no-such-archive.rar", "m");
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(logHas(e.log, "Error opening file.")) << e.log;

    // The hooks stay in force until they are reset with null, so the reset follows each extraction
    // at once.
    ExtractorHooks hooks = {openNothing, malloc, free};
    setExtractorHooks(&hooks);
    e = extractFile("anything.rar", "m");
    setExtractorHooks(nullptr);
    EXPECT_TRUE(logHas(e.log, "Error opening file.")) << e.log;

    std::string path = testTempDir() + "/alloc.rar";
    Bytes archive = buildArchive(archiveOf({storedMember("m", text("some bytes"))}));
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(archive.data(), 1, archive.size(), f);
    fclose(f);
    // The real file does open, so the failure can only come from allocating the memory for
    // decompression.
    hooks = {openFile, failAllocation, free};
    setExtractorHooks(&hooks);
    e = extractFile(path, "m");
    setExtractorHooks(nullptr);
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(logHas(e.log, "can't allocate memory for the file decompression")) << e.log;

    // Encryption before version 2.0 is not decrypted: every read says so.
    MemberBlock old = storedMember("m", text("old crypt"));
    encryptMember(old, "pw");
    // Version 15 keeps the encrypted member below version 2.0.
    old.unpackVersion = 15;
    e = extractBytes(buildArchive(archiveOf({old})), "m", "pw");
    EXPECT_EQ(e.result, 0);
    EXPECT_TRUE(logHas(e.log, "Old Crypt() not supported!")) << e.log;
    EXPECT_TRUE(logHas(e.log, "CRC32 error - file couldn't be decompressed correctly!")) << e.log;
}

TEST(ArchiveWalk, NullResultPointersRefused)
{
    uint32_t size = 0;
    unsigned char* buffer = nullptr;
    // A null pointer for either result, the buffer or the size, gives 0.
    EXPECT_EQ(extractMember(nullptr, &size, "m", "a.rar", nullptr), 0);
    EXPECT_EQ(extractMember(&buffer, nullptr, "m", "a.rar", nullptr), 0);
}

}  // namespace
