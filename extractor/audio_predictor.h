#pragma once
#include "extractor/rar20_format.h"

#include <cstdint>

// The multimedia mode's decoding side: the byte a channel's symbol stands for.
// symbol 0..255 decoded from the channel's table; returns the output byte.
uint8_t predictAudioByte(AudioPredictor& predictor, uint32_t channel, uint32_t symbol);
