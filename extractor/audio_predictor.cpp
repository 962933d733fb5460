#include "extractor/audio_predictor.h"

#include <cstdlib>

namespace {

void adaptWeights(AudioChannel& v)
{
    int best = 0;
    for (int i = 1; i < AUDIO_ERROR_SUMS; ++i)
        if (v.errorSums[i] < v.errorSums[best]) best = i;
    for (int i = 0; i < AUDIO_ERROR_SUMS; ++i) v.errorSums[i] = 0;
    if (best == 0) return;
    int32_t& weight = v.weights[(best - 1) / 2];
    bool increase = (best & 1) == 0;
    if (increase && weight < AUDIO_WEIGHT_MAX)
        ++weight;
    else if (!increase && weight > AUDIO_WEIGHT_MIN)
        --weight;
}

// The error sums of making one weight smaller and larger.
void addErrors(uint32_t* sums, int32_t i, int32_t term)
{
    sums[0] += uint32_t(abs(i - term));
    sums[1] += uint32_t(abs(i + term));
}

}  // namespace

uint8_t predictAudioByte(AudioPredictor& predictor, uint32_t channel, uint32_t symbol)
{
    AudioChannel& v = predictor.channels[channel];
    const int32_t channelDelta = predictor.channelDelta;
    const int32_t lastByte = v.lastByte;
    const int32_t d0 = v.lastDelta;
    const int32_t d1 = v.lastDelta - v.deltas[0];
    const int32_t d2 = v.deltas[1];
    const int32_t d3 = v.deltas[2];
    v.deltas[0] = d0;
    v.deltas[1] = d1;
    v.deltas[2] = d2;
    v.deltas[3] = d3;
    ++v.byteCount;

    const int32_t* w = v.weights;
    int32_t prediction = 8 * lastByte + w[0] * d0 + w[1] * d1 + w[2] * d2 + w[3] * d3 + w[4] * channelDelta;
    int32_t value = ((prediction >> 3) & 0xFF) - int32_t(symbol);
    uint8_t output = uint8_t(value);

    int32_t i = int32_t(int8_t(uint8_t(symbol))) * 8;
    uint32_t* e = v.errorSums;
    e[0] += uint32_t(abs(i));
    addErrors(e + 1, i, d0);
    addErrors(e + 3, i, d1);
    addErrors(e + 5, i, d2);
    addErrors(e + 7, i, d3);
    addErrors(e + 9, i, channelDelta);
    static_assert(9 + 2 == AUDIO_ERROR_SUMS);

    v.lastDelta = predictor.channelDelta = int8_t(uint8_t(output - uint8_t(lastByte)));
    v.lastByte = value;
    if ((v.byteCount & 31) == 0) adaptWeights(v);
    return output;
}
