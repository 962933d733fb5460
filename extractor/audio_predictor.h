#pragma once
#include "extractor/rar20_format.h"

#include <cstdint>

// The multimedia mode's decoding side: the byte a channel's symbol stands for.
// symbol 0..255 decoded from the channel's table; returns the output byte.
// Inline, so that the predictor's chain of one byte overlaps with the
// decoding of the next symbol.
[[gnu::always_inline]] inline uint8_t predictAudioByte(AudioPredictor& predictor, uint32_t channel, uint32_t symbol)
{
    AudioChannel& v = predictor.channels[channel];
    uint8_t output = uint8_t(predictAudio(v, predictor.channelDelta) - symbol);
    learnAudio(predictor, v, symbol, output);
    return output;
}
