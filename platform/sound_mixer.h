#pragma once
#include <cstdint>

// What the audio device's callback does, open to the capture tool and the
// tests: mix every playing stream and song into frames of interleaved stereo.
void soundMixInto(int16_t* out, int frames);

struct SoundDeviceStats {
    uint64_t framesHanded;  // since soundInit
    int rate;
    int bufferFrames;
    uint64_t longestCallbackGapUs;  // between two device callbacks, since soundInit
};

SoundDeviceStats soundDeviceStats();
