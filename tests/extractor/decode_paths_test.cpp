// A member that starts its own stream is decoded straight into its buffer
// when extracted and through the ring window when only checked: on any
// stream, damaged ones included, both must end alike.
#include "extract_helpers.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t WINDOW_BYTES = 0x100000;

struct PathCase {
    std::string what;
    BitWriter w;
    Bytes produced;  // what the stream decodes to, bytes before the start read as zero
    uint32_t size;   // the member's unpacked size in its header
    int result;
    std::string line;  // one message the extraction must log, if not empty

    PathCase(std::string name, int expectedResult, std::string expectedLine)
        : what(std::move(name)), size(0), result(expectedResult), line(std::move(expectedLine))
    {
        putUniformLzTable(w);
    }
    void literals(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t b = uint8_t(i * 13 + (i >> 9));
            putLiteral(w, b);
            produced.push_back(b);
        }
    }
    void newTable()
    {
        putNewTable(w);
        putUniformLzTable(w, true);
    }
    void longMatch(uint32_t length, uint32_t distance)
    {
        putLongMatch(w, length, distance);
        for (uint32_t k = 0; k < length; ++k)
            produced.push_back(distance <= produced.size() ? produced[produced.size() - distance] : 0);
    }
    Bytes archive()
    {
        Bytes expected = produced;
        expected.resize(size ? size : produced.size());
        ArchiveLayout layout;
        layout.blocks.push_back(compressedMember("m", w.finish(), expected));
        return buildArchive(layout);
    }
};

std::vector<PathCase> pathCases()
{
    std::vector<PathCase> cases;

    cases.emplace_back("a match reaching before the first byte reads zeros", 1, "Extracted 42 Bytes.");
    cases.back().literals(2);
    cases.back().longMatch(40, 30);

    cases.emplace_back("a recent distance of 0 at the start reads the zeros a window away", 1, "");
    putRecentMatch(cases.back().w, 0, 3);
    cases.back().produced.assign(3, 0);
    cases.back().literals(5);

    // The header's CRC is of the produced bytes with the zeros; a stream
    // that asked for them is caught by that CRC like any damage.
    cases.emplace_back("bytes before the first byte against a CRC without the zeros", 0,
                       "CRC32 error - file couldn't be decompressed correctly!");
    cases.back().literals(3);
    cases.back().longMatch(20, 300);
    cases.back().size = 23;
    cases.back().produced[10] = 1;

    // The window would have been flushed once more than its room less 270
    // bytes was written: that much is delivered, the rest is lost.
    cases.emplace_back("a final match past the end of a member over 1 MiB", 0,
                       "Error - only 1048307 of 1049200 bytes could be decoded.");
    cases.back().literals(WINDOW_BYTES + 600);
    cases.back().longMatch(100, 7);
    cases.back().size = WINDOW_BYTES + 624;

    cases.emplace_back("matches at each distance below 8, longer than a piece", 1, "");
    cases.back().literals(300);
    for (uint32_t d = 1; d < 8; ++d) {
        cases.back().literals(8);
        cases.back().longMatch(37 + d, d);
    }
    cases.back().literals(300);

    cases.emplace_back("a last match ending exactly at the member's end", 1, "");
    cases.back().literals(300);
    cases.back().longMatch(250, 251);

    // Table blocks are read one way well inside an 8 KiB input block and
    // another near its end, where a refill may fall between two lengths:
    // the second table block here starts near byte 2500, 7300 or 8050 (a
    // table block of the uniform kind takes 244 bytes, a literal 9 bits).
    for (uint32_t before : {2000u, 6271u, 6938u}) {
        cases.emplace_back("a table block after " + std::to_string(before) + " literals", 1, "");
        cases.back().literals(before);
        cases.back().newTable();
        cases.back().literals(40);
    }

    cases.emplace_back("packed data used up inside a member over 1 MiB", 0,
                       "Packed data ended before the member was complete.");
    cases.back().literals(WINDOW_BYTES + 10);
    cases.back().size = WINDOW_BYTES + 5000;
    return cases;
}

TEST(DecodePaths, BufferAndWindowEndAlike)
{
    for (PathCase& c : pathCases()) {
        Bytes archive = c.archive();
        Extraction extracted = extractBytes(archive, "m");
        Extraction checked = checkBytes(archive, "m");
        EXPECT_EQ(extracted.result, c.result) << c.what << "\n" << extracted.log;
        EXPECT_EQ(checked.result, c.result) << c.what;
        EXPECT_EQ(logMessages(extracted.log), logMessages(checked.log)) << c.what;
        if (!c.line.empty()) {
            EXPECT_TRUE(logHas(extracted.log, c.line)) << c.what << "\n" << extracted.log;
        }
        if (c.result == 1) {
            EXPECT_EQ(extracted.data, c.produced) << c.what;
        }
    }
}

}  // namespace
