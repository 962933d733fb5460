/*
 * Decodes a multimedia-mode symbol into its output byte using the channel's prediction, then
 * updates the predictor.
 */
#include "extractor/audio_predictor.h"

uint8_t predictAudioByte(AudioPredictor& predictor, uint32_t channel, uint32_t symbol)
{
    AudioChannel& v = predictor.channels[channel];
    uint8_t output = uint8_t(predictAudio(v, predictor.channelDelta) - symbol);
    learnAudio(predictor, v, symbol, output);
    return output;
}
