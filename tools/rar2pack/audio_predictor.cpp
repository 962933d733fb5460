#include "decoder_model.h"

#include <cstdlib>

namespace rarpack {

namespace {

uint32_t absolute(int32_t v) { return uint32_t(v < 0 ? -v : v); }

// Moves one weight towards the history term whose error sum was smallest.
void adaptWeights(AudioChannel& ch)
{
    uint32_t best = 0;
    for (uint32_t i = 1; i < 11; ++i)
        if (ch.errorSums[i] < ch.errorSums[best]) best = i;
    for (uint32_t& sum : ch.errorSums) sum = 0;
    if (best == 0) return;
    int32_t& weight = ch.weights[(best - 1) / 2];
    if (best & 1) {
        if (weight >= -16) --weight;
    } else if (weight < 16) {
        ++weight;
    }
}

}  // namespace

uint32_t AudioState::encodeByte(uint8_t byte, uint32_t channelCount)
{
    AudioChannel& ch = channels[currentChannel];
    ch.byteCount += 1;
    ch.deltas[3] = ch.deltas[2];
    ch.deltas[2] = ch.deltas[1];
    ch.deltas[1] = ch.lastDelta - ch.deltas[0];
    ch.deltas[0] = ch.lastDelta;
    const int32_t* d = ch.deltas;
    const int32_t* w = ch.weights;
    int32_t prediction = 8 * ch.lastByte + w[0] * d[0] + w[1] * d[1] + w[2] * d[2] + w[3] * d[3] + w[4] * channelDelta;
    uint32_t predicted = uint32_t(prediction >> 3) & 0xFF;
    uint32_t symbol = (predicted - byte) & 0xFF;

    int32_t scaled = int32_t(int8_t(uint8_t(symbol))) * 8;
    uint32_t* e = ch.errorSums;
    e[0] += absolute(scaled);
    e[1] += absolute(scaled - d[0]);
    e[2] += absolute(scaled + d[0]);
    e[3] += absolute(scaled - d[1]);
    e[4] += absolute(scaled + d[1]);
    e[5] += absolute(scaled - d[2]);
    e[6] += absolute(scaled + d[2]);
    e[7] += absolute(scaled - d[3]);
    e[8] += absolute(scaled + d[3]);
    e[9] += absolute(scaled - channelDelta);
    e[10] += absolute(scaled + channelDelta);

    ch.lastDelta = channelDelta = int8_t(uint8_t(byte - uint8_t(ch.lastByte)));
    ch.lastByte = byte;
    if ((ch.byteCount & 31) == 0) adaptWeights(ch);
    if (++currentChannel >= channelCount) currentChannel = 0;
    return symbol;
}

}  // namespace rarpack
