/*
 * Turns each byte into the symbol the audio predictor needs, prediction minus byte mod 256 (0x10
 * and 0x12 give 0xFE), then rotates channels.
 */
#include "decoder_model.h"

namespace rar2pack {

uint32_t AudioState::encodeByte(uint8_t byte, uint32_t channelCount)
{
    AudioChannel& channel = predictor.channels[currentChannel];
    uint32_t symbol = (predictAudio(channel, predictor.channelDelta) - byte) & 0xFF;
    learnAudio(predictor, channel, symbol, byte);
    if (++currentChannel >= channelCount) currentChannel = 0;
    return symbol;
}

}  // namespace rar2pack
