/*
 * Checks the module from makeChipModule. libopenmpt must load it as a four-channel MOD of 30 to 60
 * seconds and play it audibly to its end. Its header, pattern and sample sizes must add up to the
 * file length, and two calls must return identical bytes.
 */
#include "chip_song.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

TEST(ChipModule, LoadsAndPlaysInOpenmpt)
{
    const std::vector<uint8_t> bytes = makeChipModule();
    openmpt::module song(bytes);
    EXPECT_EQ(song.get_metadata("type"), "mod");
    EXPECT_EQ(song.get_num_channels(), 4);
    const double seconds = song.get_duration_seconds();
    EXPECT_GE(seconds, 30.0);
    EXPECT_LE(seconds, 60.0);

    // Play it all: it sounds throughout, quiet nowhere for long, and ends on time.
    constexpr int RATE = 44100, BLOCK = 4410;
    std::vector<float> left(BLOCK), right(BLOCK);
    size_t frames = 0, silentBlocks = 0;
    double sum = 0;
    for (;;) {
        size_t got = song.read(RATE, BLOCK, left.data(), right.data());
        if (got == 0) break;
        double block = 0;
        for (size_t i = 0; i < got; ++i) block += double(left[i]) * left[i] + double(right[i]) * right[i];
        // RMS over both channels of the block; below 0.01, which is −40 dBFS, the block counts as
        // silent.
        if (std::sqrt(block / double(2 * got)) < 0.01) ++silentBlocks;
        sum += block;
        frames += got;
    }
    const double rms = std::sqrt(sum / double(2 * frames));
    std::printf("chip.mod: %zu bytes, %.1f s, rms %.1f dBFS, %zu silent tenths\n", bytes.size(), seconds,
                20 * std::log10(rms), silentBlocks);
    // The played length must come within half a second of the reported duration.
    EXPECT_NEAR(double(frames) / RATE, seconds, 0.5);
    EXPECT_GT(rms, 0.05);
    EXPECT_LT(silentBlocks, 5u);
}

// The layout a tracker reads: the "M.K." tag after 31 sample headers and the
// order list, then the patterns, then most of the file is 8-bit sample data.
TEST(ChipModule, IsAFourChannelModuleMostlyOfSampleData)
{
    const std::vector<uint8_t> bytes = makeChipModule();
    ASSERT_GT(bytes.size(), 1084u);
    EXPECT_EQ(std::memcmp(bytes.data() + 1080, "M.K.", 4), 0);
    // Byte 950 holds the song length, and bytes 952 to 1079 hold the order table; the highest
    // pattern number plus one gives the number of stored patterns.
    const int orders = bytes[950];
    int patterns = 0;
    for (int i = 0; i < 128; ++i) patterns = std::max(patterns, bytes[952 + size_t(i)] + 1);
    size_t sampleBytes = 0;
    for (int i = 0; i < 31; ++i) {
        const uint8_t* header = bytes.data() + 20 + 30 * i;
        // The length sits at header bytes 22 and 23 as a big-endian count of 16-bit words; 0x01,
        // 0x00 is 256 words, so 512 bytes.
        sampleBytes += 2 * size_t((header[22] << 8) | header[23]);
    }
    EXPECT_GT(orders, 0);
    // 1084 header bytes, plus 1024 bytes per pattern (64 rows × 4 channels × 4 bytes), plus the
    // sample data.
    EXPECT_EQ(bytes.size(), 1084 + size_t(patterns) * 1024 + sampleBytes);
    EXPECT_GT(sampleBytes, bytes.size() / 2);
}

TEST(ChipModule, SameBytesEveryTime) { EXPECT_TRUE(makeChipModule() == makeChipModule()); }

}  // namespace
