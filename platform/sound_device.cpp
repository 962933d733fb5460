// The audio device: SDL's default one, pulling the mix from its callback.
#include "platform/sound.h"
#include "platform/sound_parts.h"

#include <SDL.h>

#include <cstring>

namespace {

void audioCallback(void*, Uint8* bytes, int length)
{
    std::lock_guard<std::mutex> guard(mixer.lock);
    mixLocked(reinterpret_cast<int16_t*>(bytes), length / int(CHANNELS * sizeof(int16_t)));
}

bool openDevice(int mixRate)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want = {};
    want.freq = mixRate;
    want.format = AUDIO_S16SYS;
    want.channels = CHANNELS;
    want.samples = DEVICE_BUFFER_FRAMES;
    want.callback = audioCallback;
    SDL_AudioSpec have = {};
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's own silent driver sleeps a rounded buffer time after each callback
    // and so runs about 4 % slow; ours (sound_silent_device.cpp) keeps real-time pace.
    if (driver && std::strcmp(driver, "dummy") != 0) mixer.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mixer.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer.rate = have.freq;
    mixer.bufferFrames = have.samples;
    SDL_PauseAudioDevice(mixer.device, 0);
    return true;
}

}  // namespace

bool soundInit(int mixRate)
{
    mixer.rate = mixRate;
    mixer.framesHanded = 0;
    mixer.lastCallbackUs = 0;
    mixer.longestCallbackGapUs = 0;
    if (!openDevice(mixRate)) startSilentDevice(mixRate);
    return true;
}

void soundClose()
{
    if (mixer.device) {
        SDL_CloseAudioDevice(mixer.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    mixer.device = 0;
    stopSilentDevice();
    releaseStreams();
    releaseSongs();
}
