#pragma once
#include <cstdint>

// The multimedia mode's per-byte predictor: each byte is coded as its
// difference from a linear prediction over its own channel's history and the
// byte produced just before, with weights that adapt every 32 bytes of a
// channel towards the smallest accumulated error.
constexpr int MAX_AUDIO_CHANNELS = 4;
constexpr int AUDIO_WEIGHTS = 5;
constexpr int AUDIO_ERROR_SUMS = 11;  // no change, then -/+ for each weight
static_assert(AUDIO_ERROR_SUMS == 1 + 2 * AUDIO_WEIGHTS);
constexpr int32_t AUDIO_WEIGHT_MIN = -17;
constexpr int32_t AUDIO_WEIGHT_MAX = 16;

struct AudioChannel {
    int32_t weights[AUDIO_WEIGHTS];
    int32_t deltas[4];
    int32_t lastDelta;
    uint32_t errorSums[AUDIO_ERROR_SUMS];
    uint32_t byteCount;
    int32_t lastByte;  // only its low 8 bits matter
};

struct AudioPredictor {
    AudioChannel channels[MAX_AUDIO_CHANNELS];
    int32_t channelDelta;  // lastDelta of the byte produced just before, any channel
};

// symbol 0..255 decoded from the channel's table; returns the output byte.
uint8_t predictAudioByte(AudioPredictor& predictor, uint32_t channel, uint32_t symbol);
