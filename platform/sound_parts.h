#pragma once
// Internal to platform/: what the sound's parts share. The stream (MP3) and
// song (MOD) files decode, the mixer adds them up, the device files hand the
// mix to the audio device or to the silent device.
#include "platform/sound_clock.h"

#include <mpg123.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct openmpt_module;

struct SoundStream {
    mpg123_handle* decoder = nullptr;
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t readPos = 0;
    bool playing = false;
    bool ended = false;
    int volume = 255;
    SoundClock clock;
};

struct SoundSong {
    openmpt_module* module = nullptr;
    bool playing = false;
    int volume = 255;
};

constexpr int CHANNELS = 2;
constexpr int DEVICE_BUFFER_FRAMES = 1024;

struct Mixer {
    unsigned device = 0;  // the SDL audio device, 0 when the silent one plays
    int rate = 44100;
    int bufferFrames = DEVICE_BUFFER_FRAMES;
    uint64_t framesHanded = 0;  // frames given to the device since it opened
    uint64_t lastCallbackUs = 0;
    uint64_t longestCallbackGapUs = 0;
    std::vector<SoundStream*> streams;
    std::vector<SoundSong*> songs;
    std::vector<int16_t> scratch;
    std::vector<int32_t> mix;
    std::mutex lock;  // held by every device callback and by every change from the demo's thread
    std::thread silentDevice;
    std::atomic<bool> silentRunning{false};

    // A quit from outside leaves without closing the sound: stop the silent device on the way out.
    ~Mixer();
};

extern Mixer mixer;

uint64_t nowMicroseconds();

// Adds count samples at volume (0..255) into the mix.
void addScaled(const int16_t* samples, size_t count, int volume);

// One device buffer of frames, with mixer.lock held: every playing stream and song mixed into out.
void mixLocked(int16_t* out, int frames);

// Each part's share of a device callback (mixer.lock held) and of closing the sound.
void mixStream(SoundStream* stream, int frames);
void mixSong(SoundSong* song, int frames);
void releaseStreams();
void releaseSongs();

// The silent device: mixes at real-time pace on a thread of its own.
void startSilentDevice(int mixRate);
void stopSilentDevice();
