// The mixer: every playing stream and song added up into one device buffer.
#include "platform/sound_mixer.h"

#include "platform/sound_parts.h"

#include <SDL.h>

#include <algorithm>

// Defined at namespace scope so that its destructor runs when the program exits, whether or not
// soundClose was called.
Mixer mixer;

// Joining the silent device's thread here matters: destroying a std::thread that is still joinable
// calls std::terminate.
Mixer::~Mixer() { stopSilentDevice(); }

uint64_t nowMicroseconds() { return SDL_GetPerformanceCounter() * 1000000 / SDL_GetPerformanceFrequency(); }

void addScaled(const int16_t* samples, size_t count, int volume)
{
    // Volume 255 passes samples unchanged and 0 silences them. The sum is kept in int32 so that
    // overlapping sources do not wrap before the clamp in mixLocked.
    for (size_t i = 0; i < count; ++i) mixer.mix[i] += samples[i] * volume / 255;
}

void mixLocked(int16_t* out, int frames)
{
    // scratch is the decoders' output buffer for this callback; mix is zeroed so that each
    // callback starts from silence.
    mixer.scratch.resize(size_t(frames) * CHANNELS);
    mixer.mix.assign(size_t(frames) * CHANNELS, 0);
    uint64_t now = nowMicroseconds();
    // The first callback after soundInit has no previous time, so no gap is recorded for it.
    if (mixer.lastCallbackUs)
        mixer.longestCallbackGapUs = std::max(mixer.longestCallbackGapUs, now - mixer.lastCallbackUs);
    mixer.lastCallbackUs = now;
    for (SoundStream* stream : mixer.streams) {
        // The clock must see framesHanded before this buffer is counted, so the increment below
        // has to stay after the mixing.
        if (stream->playing) stream->clock.onCallback(mixer.framesHanded, now);
        mixStream(stream, frames);
    }
    for (SoundSong* song : mixer.songs) mixSong(song, frames);
    for (size_t i = 0; i < mixer.mix.size(); ++i) out[i] = int16_t(std::clamp(mixer.mix[i], -32768, 32767));
    mixer.framesHanded += uint64_t(frames);
}

void soundMixInto(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> guard(mixer.lock);
    mixLocked(out, frames);
}

SoundDeviceStats soundDeviceStats()
{
    std::lock_guard<std::mutex> guard(mixer.lock);
    return {mixer.framesHanded, mixer.rate, mixer.bufferFrames, mixer.longestCallbackGapUs};
}
