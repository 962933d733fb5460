// Damaged and hostile archives: each fails cleanly with its own log line,
// and no prefix or bit flip of a real archive crashes, hangs or delivers
// wrong bytes. Under the asan preset the same runs check every access.
#include "extract_helpers.h"

#include "extractor/extractor.h"
#include "extractor/extractor_hooks.h"
#include "extractor/extractor_status.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>
#include <fstream>

namespace {

// Puts the member after the default 7-byte marker and 13-byte main header, so its block header
// starts at offset 20.
Bytes oneMemberArchive(MemberBlock member)
{
    ArchiveLayout layout;
    layout.blocks.push_back(std::move(member));
    return buildArchive(layout);
}

// Takes the archive by value and shrinks the copy, so the caller's archive stays whole.
Bytes cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// One damaged archive and the password to try (null for none). Each entry in lines, or its start,
// must appear in the log after "- "; an empty list checks only the generic failure line.
struct HostileCase {
    std::string what;
    Bytes archive;
    const char* password;
    std::vector<std::string> lines;
};

const std::string kDataEnded = "Packed data ended before the member was complete.";
const std::string kCrcError = "CRC32 error - file couldn't be decompressed correctly!";
// Only the start of this line is fixed; the byte counts after it differ from case to case.
const std::string kIncomplete = "Error - only ";  // ... of ... bytes could be decoded.

MemberBlock tableOnly(const uint8_t* lengths, const Bytes& expected)
{
    // The stream is just a table block from the 374 given lengths plus 64 filler bytes, so the
    // decoder still has bits to read after the table.
    BitWriter w;
    putLzTable(w, lengths);
    for (int i = 0; i < 64; ++i) w.put(0x5A, 8);
    return compressedMember("m", w.finish(), expected);
}

std::vector<HostileCase> hostileCases()
{
    // The good archive is marker (7) + main header (13) + block header (32 + 1 name byte) = 53
    // bytes, then the packed stream. The cuts fall in each part in turn: 5 in the marker, 15 in
    // the main header, 40 in the block header and size - 8 in the packed data.
    const Bytes good =
        oneMemberArchive(compressedMember("m", literalStream("hello hostile world"), text("hello hostile world")));
    std::vector<HostileCase> cases;
    cases.push_back({"truncated in the marker", cut(good, 5), nullptr, {"Not a RAR file"}});
    cases.push_back({"truncated in the main header", cut(good, 15), nullptr, {"Not a RAR file"}});
    cases.push_back({"truncated in the block header", cut(good, 40), nullptr, {}});
    cases.push_back({"truncated in the packed data", cut(good, good.size() - 8), nullptr, {kDataEnded, kIncomplete}});

    // A single literal 'a' and then a match of length 10 at distance 5000, when only one byte
    // exists to copy from. The CRC is checked against 11 'a's.
    BitWriter far;
    putUniformLzTable(far);
    putLiteral(far, 'a');
    putLongMatch(far, 10, 5000);
    cases.push_back({"match distance beyond the bytes produced",
                     oneMemberArchive(compressedMember("m", far.finish(), text("aaaaaaaaaaa"))),
                     nullptr,
                     {kCrcError}});

    // All 374 lengths are 1, far more length-1 codes than any of the tables can hold.
    uint8_t overFull[374];
    memset(overFull, 1, sizeof overFull);
    cases.push_back(
        {"over-full code lengths", oneMemberArchive(tableOnly(overFull, text("xyz"))), nullptr, {kCrcError}});
    // All lengths are zero, so no symbol has a code and the 3000-byte member can never complete.
    uint8_t empty[374] = {};
    cases.push_back({"empty code lengths",
                     oneMemberArchive(tableOnly(empty, Bytes(3000, 'q'))),
                     nullptr,
                     {kDataEnded, kIncomplete}});

    // The stream yields 5 literals while the header promises 5000 bytes.
    MemberBlock longer = compressedMember("m", literalStream("short"), Bytes(5000, 's'));
    cases.push_back(
        {"unpacked size above what the stream yields", oneMemberArchive(longer), nullptr, {kDataEnded, kIncomplete}});

    MemberBlock secret = compressedMember("m", literalStream("secret"), text("secret"));
    // Encrypted with "right" and then extracted with "wrong".
    encryptMember(secret, "right");
    cases.push_back({"wrong password", oneMemberArchive(secret), "wrong", {kCrcError}});

    MemberBlock sub = storedMember("m", text("x"));
    // Any block type other than the default 0x74; the expected log line reports it as a
    // sub-header.
    sub.type = 0x77;
    cases.push_back({"sub-block", oneMemberArchive(sub), nullptr, {"Sorry, sub-headers not supported."}});

    ArchiveLayout zeroMain;
    // buildArchive still writes the 13 main-header bytes, but the size field inside them says 0.
    zeroMain.mainHeaderSize = 0;
    zeroMain.blocks.push_back(storedMember("m", text("x")));
    cases.push_back({"main header size 0", buildArchive(zeroMain), nullptr, {"Not a RAR file"}});

    Bytes tinyHeader = oneMemberArchive(storedMember("m", text("x")));
    // Block header bytes 5 and 6 hold its little-endian size field, as buildArchive lays it out.
    tinyHeader[20 + 5] = 3;  // block header size below 7
    tinyHeader[20 + 6] = 0;
    cases.push_back({"block header size 3", tinyHeader, nullptr, {}});

    Bytes hugeHeader = oneMemberArchive(storedMember("m", text("x")));
    // The same field set to 65535, far past the end of this 54-byte archive.
    hugeHeader[20 + 5] = 0xFF;
    hugeHeader[20 + 6] = 0xFF;
    cases.push_back({"block header size beyond the file", hugeHeader, nullptr, {}});

    MemberBlock giant = compressedMember("m", literalStream("tiny"), text("tiny"));
    // 0xFFFFFFFF is 4294967295, the value the expected message prints next to what packed.size()
    // bytes could yield.
    giant.unpackedSize = 0xFFFFFFFFu;
    cases.push_back({"absurd unpacked size",
                     oneMemberArchive(giant),
                     nullptr,
                     {"Error - unpacked size 4294967295 is more than " + std::to_string(giant.packed.size()) +
                      " packed bytes can yield."}});

    MemberBlock bigName = storedMember("m", text("x"));
    // The name-size field says 65535 while only the byte "m" is written, so the name would run
    // past the end of the file.
    bigName.nameSizeOverride = 0xFFFF;
    cases.push_back({"name size beyond the file", oneMemberArchive(bigName), nullptr, {}});
    return cases;
}

TEST(HostileArchives, FailCleanlyWithTheirLogLine)
{
    // Every case must give result 0, a null buffer, no data and the generic line naming member m.
    for (const HostileCase& c : hostileCases()) {
        Extraction e = extractBytes(c.archive, "m", c.password);
        EXPECT_EQ(e.result, 0) << c.what << "\n" << e.log;
        EXPECT_TRUE(e.nullBuffer) << c.what;
        EXPECT_TRUE(e.data.empty()) << c.what;
        // Only the fixed start of the generic line is matched, since what follows "allocated"
        // varies.
        EXPECT_NE(e.log.find("- Error - couldn't extract >m< and allocated "), std::string::npos) << c.what;
        for (const std::string& line : c.lines)  // each line, or the start of it
            EXPECT_NE(e.log.find("- " + line), std::string::npos) << c.what << ": " << line << "\n" << e.log;
    }
}

// Member buffers from fresh pages, so that the pages a call wrote to can be
// counted when it gives the buffer back.
struct PageCount {
    size_t allocations = 0;
    size_t residentAtRelease = 0;
};
// Global, because the hook functions take no context argument; the forged-size test resets it
// before installing them.
PageCount pageCount;

// Counts every call, including one whose mapping fails. Anonymous private pages are zero-filled
// and stay non-resident until written, which lets the release hook see how much of the buffer was
// actually touched.
void* freshPages(size_t size)
{
    ++pageCount.allocations;
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

// The release hook is given only the pointer, so the size to check and unmap is stored here; it
// must equal the size freshPages was asked for.
size_t mappedSize;

void countResidentAndUnmap(void* block)
{
    size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
    // One status byte per page, rounded up: 1 MiB with 4096-byte pages gives 256 entries.
    std::vector<unsigned char> resident((mappedSize + pageSize - 1) / pageSize);
    mincore(block, mappedSize, resident.data());
    pageCount.residentAtRelease = 0;
    // Only the low bit of each mincore byte means resident.
    for (unsigned char r : resident) pageCount.residentAtRelease += r & 1;
    munmap(block, mappedSize);
}

FILE* openForReading(const char* name) { return fopen(name, "rb"); }

// A header may claim far more than its packed data decodes to: memory
// follows what is decoded, and a check needs no buffer of the member's size.
TEST(HostileArchives, ForgedUnpackedSizeCostsOnlyWhatDecodes)
{
    const std::string decoded(600, 'x');
    MemberBlock forged = compressedMember("m", literalStream(decoded), text(decoded));
    // 1048576 bytes are claimed against 600 literals actually in the stream.
    forged.unpackedSize = 1 << 20;
    std::string path = testTempDir() + "/forged.rar";
    Bytes archive = oneMemberArchive(forged);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));

    // Set before the hooks go in, because the release hook reads it.
    mappedSize = forged.unpackedSize;
    pageCount = {};
    ExtractorHooks hooks = {openForReading, freshPages, countResidentAndUnmap};
    setExtractorHooks(&hooks);
    Extraction e = extractFile(path, "m");
    // Starts at 1 so the test can see the failing check overwrite it with 0.
    uint32_t size = 1;
    int checked = checkMember(&size, "m", path.c_str(), nullptr);
    // Read straight after the failing check, before the next check runs.
    std::string checkFailure = extractorFailureReason();
    PageCount afterCheck = pageCount;
    uint32_t goodSize = 0;
    // A passing check of a real 7-byte member under the same hooks, to show that a check allocates
    // nothing either.
    int good = checkMember(&goodSize, "FILE1.TXT", repoFixture("rar202-comment-nopsw.rar").c_str(), nullptr);
    setExtractorHooks(nullptr);

    EXPECT_EQ(e.result, 0);
    const std::string incomplete =
        "Error - only 601 of 1048576 bytes could be decoded.";  // one more from the padding bits
    EXPECT_TRUE(logHas(e.log, incomplete)) << e.log;
    // 601 written bytes at the start of a page-aligned mapping touch one page; filling the claimed
    // size would touch all of them.
    EXPECT_LE(pageCount.residentAtRelease, 1u);
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(checkFailure, incomplete);
    EXPECT_EQ(good, 1);
    EXPECT_EQ(goodSize, 7u);
    EXPECT_EQ(afterCheck.allocations, 1u);  // the extraction's only
    EXPECT_EQ(pageCount.allocations, 1u);
}

// A code-length symbol 16 first in a block repeats a length of 0.
TEST(HostileArchives, RepeatAtTheFirstCodeLength)
{
    BitWriter w;
    // Two header bits, both 0: an LZ table block, not kept from a previous table, as putLzTable
    // writes them.
    w.put(0, 2);
    // All 19 code-length codes get length 5, so each code-length symbol is sent as its own number
    // in 5 bits.
    for (int i = 0; i < 19; ++i) w.put(5, 4);
    w.put(16, 5);  // repeat "previous" 3 times
    // The two bits after symbol 16 are 0, the smallest count, which covers symbols 0 to 2.
    w.put(0, 2);
    // Symbols 3 to 373 get the same lengths putUniformLzTable uses; with no earlier table, each
    // 5-bit symbol is the length itself.
    for (int i = 3; i < 374; ++i) w.put(i < 298 ? 9 : i < 346 ? 6 : 5, 5);
    // Symbols 0-2 have no code now; 'k' (code 'k' - 3 among the 9-bit codes) does.
    w.put('k' - 3, 9);
    Extraction e = extractBytes(oneMemberArchive(compressedMember("m", w.finish(), text("k"))), "m");
    // Success shows that symbols 0-2 got length 0; had they been given 9-bit codes, 'k' would sit
    // at a different code.
    EXPECT_EQ(e.result, 1) << e.log;
    EXPECT_EQ(e.data, text("k"));
}

// A fixture, a member in it and the member's password (null if none).
struct SweepArchive {
    std::string path;
    const char* member;
    const char* password;
};

std::vector<SweepArchive> sweepArchives()
{
    std::vector<SweepArchive> list = {
        {repoFixture("rar202-comment-psw.rar"), "FILE2.TXT", "password"},
        {repoFixture("rar2-unix-owner.rar"), "file.txt", nullptr},
        {sharedFixture("SOLID.RAR"), "SOLID2.TXT", nullptr},
        {sharedFixture("AUDIO.RAR"), "PCM_LR.WAV", nullptr},
        {sharedFixture("dosrar.rar"), "TEST_F~1.TXT", "test"},
    };
    // Fixtures that aren't available come back as empty paths and are dropped, so the sweeps run
    // on whatever is present.
    std::erase_if(list, [](const SweepArchive& a) { return a.path.empty(); });
    return list;
}

// Every prefix gives result 0 or, once the member is complete, its exact bytes.
TEST(HostileArchives, EveryPrefixOfRealArchives)
{
    for (const SweepArchive& a : sweepArchives()) {
        Bytes whole = readFileBytes(a.path);
        Bytes expected = extractFile(a.path, a.member, a.password).data;
        // Guards against a sweep that passes trivially because even the whole archive fails to
        // extract.
        ASSERT_FALSE(expected.empty()) << a.path;
        // Stops one byte short of the whole file; a nonzero result on a prefix is allowed only if
        // it carries the member's exact bytes.
        for (size_t size = 0; size < whole.size(); ++size) {
            Extraction e = extractBytes(cut(whole, size), a.member, a.password);
            if (e.result != 0)
                ASSERT_EQ(e.data, expected) << a.path << " cut at " << size;
            else
                ASSERT_TRUE(e.nullBuffer && e.data.empty());
        }
    }
}

// Every single-bit flip of a small archive: result 0 or the exact bytes.
TEST(HostileArchives, EverySingleBitFlip)
{
    for (const SweepArchive& a : sweepArchives()) {
        Bytes whole = readFileBytes(a.path);
        // 700 bytes already means 5600 flips, each one a full extraction.
        if (whole.size() > 700)  // keeps the sweep to a few seconds
            continue;
        Bytes expected = extractFile(a.path, a.member, a.password).data;
        for (size_t bit = 0; bit < whole.size() * 8; ++bit) {
            Bytes flipped = whole;
            // Bit 0 is the top bit of byte 0, the same most-significant-first order that BitWriter
            // uses.
            flipped[bit / 8] ^= uint8_t(0x80 >> (bit % 8));
            Extraction e = extractBytes(flipped, a.member, a.password);
            if (e.result != 0)
                ASSERT_EQ(e.data, expected) << a.path << " bit " << bit;
            else
                ASSERT_TRUE(e.nullBuffer && e.data.empty());
        }
    }
}

}  // namespace
