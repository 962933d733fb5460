#include "extractor/audio_predictor.h"

#include <gtest/gtest.h>

namespace {

uint32_t errorSum(const AudioChannel& v, int which)
{
    uint32_t sums[AUDIO_ERROR_SUMS];
    audioErrorSums(v, sums);
    return sums[which];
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
    EXPECT_EQ(errorSum(p.channels[0], 0), 1024u);   // |-128 * 8|
    EXPECT_EQ(p.channelDelta, -128);
}

// A steady fall of 5 per byte: the step 40 is best met by adding the last
// delta (-5), so the first weight grows by one, at the 32nd byte and not
// before.
TEST(AudioPredictor, AdaptsEvery32BytesOfAChannel)
{
    AudioPredictor p{};
    for (int i = 0; i < 31; ++i) predictAudioByte(p, 0, 5);
    for (int32_t w : p.channels[0].weights) EXPECT_EQ(w, 0);
    predictAudioByte(p, 0, 5);
    EXPECT_EQ(p.channels[0].weights[0], 1);
    for (int k = 1; k < AUDIO_WEIGHTS; ++k) EXPECT_EQ(p.channels[0].weights[k], 0);
}

// The sums of the largest steps and terms still compare right.
TEST(AudioPredictor, ErrorSumsOfExtremeBytes)
{
    AudioChannel v{};
    for (uint32_t j = 0; j < AUDIO_ADAPT_PERIOD; ++j) {
        v.steps[j] = -1024;
        for (auto& term : v.terms) term[j] = 255;
    }
    EXPECT_EQ(errorSum(v, 0), 32u * 1024);
    EXPECT_EQ(errorSum(v, 1), 32u * 1279);
    EXPECT_EQ(errorSum(v, 2), 32u * 769);
}

TEST(AudioPredictor, WeightsSettleAtTheirBounds)
{
    struct Case {
        int smallest;  // the error sum made smallest before each step
        int32_t bound;
    };
    for (Case c : {Case{1, -17}, Case{2, 16}, Case{9, -17}, Case{10, 16}}) {
        AudioChannel v{};
        uint32_t sums[AUDIO_ERROR_SUMS];
        for (uint32_t& sum : sums) sum = 1000;
        sums[c.smallest] = 0;
        for (int round = 0; round < 40; ++round) stepAudioWeight(v, sums);
        EXPECT_EQ(v.weights[(c.smallest - 1) / 2], c.bound) << c.smallest;
    }
}

// Each channel's weights move at its own 32nd byte.
TEST(AudioPredictor, FourChannelsAdaptInTurn)
{
    AudioPredictor p{};
    for (int byte = 1; byte <= 128; ++byte) {
        uint32_t channel = uint32_t(byte - 1) % 4;
        predictAudioByte(p, channel, 5);
        if (byte == 124) {
            EXPECT_EQ(movedWeights(p.channels[0]), 0);
        } else if (byte == 125) {
            EXPECT_EQ(movedWeights(p.channels[0]), 1);
        } else if (byte == 127) {
            EXPECT_EQ(movedWeights(p.channels[3]), 0);
        }
    }
    EXPECT_EQ(movedWeights(p.channels[3]), 1);
}

}  // namespace
