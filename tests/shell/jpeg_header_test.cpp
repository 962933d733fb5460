/*
 * Runs readJpegHeader over a table of crafted byte strings and checks whether it succeeds and,
 * where it does, the width, height and scan count it reports; the cases show the size is taken as
 * declared and the scans are counted without decoding.
 */
#include "jpeg_crafting.h"
#include "test_pictures.h"

#include "shell/jpeg_header.h"

#include <gtest/gtest.h>

TEST(JpegHeader, ReadsTheDeclaredSizeAndCountsTheScansWithoutDecoding)
{
    const std::vector<unsigned char> plain = encodeJpeg(16, 8, {10, 20, 30});
    std::vector<unsigned char> filled = plain;  // fill bytes are allowed before any marker
    // Three 0xFF bytes go just before the quantisation-table marker.
    filled.insert(filled.begin() + long(markerAt(filled, 0xDB)), {0xFF, 0xFF, 0xFF});
    const std::vector<unsigned char> cutBeforeTheFrame(plain.begin(), plain.begin() + long(markerAt(plain, 0xC0)));
    // Cut 20 bytes past the scan marker: the header still reads, with one scan.
    const std::vector<unsigned char> cutInTheScan(plain.begin(), plain.begin() + long(markerAt(plain, 0xDA)) + 20);

    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        bool read;
        JpegHeader header;
    } cases[] = {
        {"plain", plain, true, {16, 8, 1}},
        {"forged size", withDeclaredSize(plain, 65500, 65500), true, {65500, 65500, 1}},
        {"fill bytes", filled, true, {16, 8, 1}},
        {"many scans", withScans(plain, 500), true, {16, 8, 500}},
        {"cut in the scan", cutInTheScan, true, {16, 8, 1}},
        {"cut before the frame header", cutBeforeTheFrame, false, {}},
        {"no JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, false, {}},
        {"empty", {}, false, {}},
    };
    for (const auto& c : cases) {
        // Reset per case so a failed read leaves no values from the case before.
        JpegHeader header = {};
        ASSERT_EQ(readJpegHeader(c.bytes.data(), uint32_t(c.bytes.size()), header), c.read) << c.name;
        if (!c.read) continue;
        EXPECT_EQ(header.width, c.header.width) << c.name;
        EXPECT_EQ(header.height, c.header.height) << c.name;
        EXPECT_EQ(header.scans, c.header.scans) << c.name;
    }
}
