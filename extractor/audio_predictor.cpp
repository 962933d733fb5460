#include "extractor/audio_predictor.h"

#include <cstdlib>

namespace {

void adaptWeights(AudioChannel& v)
{
    int best = 0;
    for (int i = 1; i < AUDIO_ERROR_SUMS; ++i)
        if (v.errorSums[i] < v.errorSums[best])
            best = i;
    for (int i = 0; i < AUDIO_ERROR_SUMS; ++i)
        v.errorSums[i] = 0;
    if (best == 0)
        return;
    int32_t& weight = v.weights[(best - 1) / 2];
    bool increase = (best & 1) == 0;
    if (increase && weight < AUDIO_WEIGHT_MAX)
        ++weight;
    else if (!increase && weight > AUDIO_WEIGHT_MIN)
        --weight;
}

} // namespace

uint8_t predictAudioByte(AudioPredictor& predictor, uint32_t channel, uint32_t symbol)
{
    AudioChannel& v = predictor.channels[channel];
    int32_t* d = v.deltas;
    const int32_t* w = v.weights;
    const int32_t channelDelta = predictor.channelDelta;

    ++v.byteCount;
    d[3] = d[2];
    d[2] = d[1];
    d[1] = v.lastDelta - d[0];
    d[0] = v.lastDelta;

    int32_t prediction = 8 * v.lastByte + w[0] * d[0] + w[1] * d[1] + w[2] * d[2] + w[3] * d[3] +
                         w[4] * channelDelta;
    int32_t predicted = (prediction >> 3) & 0xFF;
    int32_t value = predicted - int32_t(symbol);
    uint8_t output = uint8_t(value);

    int32_t i = int32_t(int8_t(uint8_t(symbol))) * 8;
    const int32_t terms[AUDIO_WEIGHTS] = {d[0], d[1], d[2], d[3], channelDelta};
    v.errorSums[0] += uint32_t(abs(i));
    for (int k = 0; k < AUDIO_WEIGHTS; ++k) {
        v.errorSums[1 + 2 * k] += uint32_t(abs(i - terms[k]));
        v.errorSums[2 + 2 * k] += uint32_t(abs(i + terms[k]));
    }

    v.lastDelta = predictor.channelDelta = int8_t(uint8_t(output - uint8_t(v.lastByte)));
    v.lastByte = value;
    if ((v.byteCount & 31) == 0)
        adaptWeights(v);
    return output;
}
