#include "extractor/audio_predictor.h"

#include <gtest/gtest.h>

namespace {

bool sumsAllZero(const AudioChannel& v)
{
    for (uint32_t sum : v.errorSums)
        if (sum != 0) return false;
    return true;
}

int movedWeights(const AudioChannel& v)
{
    int moved = 0;
    for (int32_t w : v.weights) moved += w != 0;
    return moved;
}

TEST(AudioPredictor, ZeroWeightsRepeatThePreviousByte)
{
    AudioPredictor p{};
    EXPECT_EQ(predictAudioByte(p, 0, 156), 100);  // 0 - 156
    for (int i = 0; i < 3; ++i) EXPECT_EQ(predictAudioByte(p, 0, 0), 100);
}

TEST(AudioPredictor, SymbolIsSignedInTheSumsUnsignedInTheByte)
{
    AudioPredictor p{};
    EXPECT_EQ(predictAudioByte(p, 0, 0x80), 0x80);  // 0 - 128
    EXPECT_EQ(p.channels[0].errorSums[0], 1024u);   // |-128 * 8|
    EXPECT_EQ(p.channelDelta, -128);
}

TEST(AudioPredictor, AdaptsEvery32BytesOfAChannel)
{
    AudioPredictor p{};
    for (int i = 0; i < 31; ++i) predictAudioByte(p, 0, uint32_t(i * 37 % 256));
    EXPECT_FALSE(sumsAllZero(p.channels[0]));
    predictAudioByte(p, 0, 3);
    EXPECT_TRUE(sumsAllZero(p.channels[0]));
    EXPECT_LE(movedWeights(p.channels[0]), 1);
    int total = 0;
    for (int32_t w : p.channels[0].weights) total += w < 0 ? -w : w;
    EXPECT_LE(total, 1);
}

TEST(AudioPredictor, WeightsSettleAtTheirBounds)
{
    struct Case {
        int smallest;  // the error sum made smallest before each adaptation
        int32_t bound;
    };
    for (Case c : {Case{1, -17}, Case{2, 16}, Case{9, -17}, Case{10, 16}}) {
        AudioPredictor p{};
        AudioChannel& v = p.channels[0];
        for (int round = 0; round < 40; ++round) {
            for (uint32_t& sum : v.errorSums) sum = 1000;
            v.errorSums[c.smallest] = 0;
            v.byteCount = 31;
            v.lastByte = 0;
            v.lastDelta = 0;
            for (int32_t& d : v.deltas) d = 0;
            p.channelDelta = 0;
            predictAudioByte(p, 0, 0);
        }
        EXPECT_EQ(v.weights[(c.smallest - 1) / 2], c.bound) << c.smallest;
    }
}

TEST(AudioPredictor, FourChannelsAdaptInTurn)
{
    AudioPredictor p{};
    for (int byte = 1; byte <= 128; ++byte) {
        uint32_t channel = uint32_t(byte - 1) % 4;
        predictAudioByte(p, channel, 5);
        if (byte == 124) {
            EXPECT_FALSE(sumsAllZero(p.channels[0]));
        } else if (byte == 125) {
            EXPECT_TRUE(sumsAllZero(p.channels[0]));
        } else if (byte == 127) {
            EXPECT_FALSE(sumsAllZero(p.channels[3]));
        }
    }
    EXPECT_TRUE(sumsAllZero(p.channels[3]));
}

}  // namespace
