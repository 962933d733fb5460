/*
 * Mixes MP3 streams, decoded by mpg123 straight from caller memory, and tracker songs from
 * libopenmpt into 16-bit stereo. The mixing runs in SDL's audio callback, or, when no real device
 * opens, in a silent thread that keeps real-time pace. All shared state lives in the one Mixer.
 * Opening, playing, reading the time and mixing take mixer.lock; the volume setters do not.
 * soundInit must come first, because a stream's output format and clock take mixer.rate and
 * bufferFrames. soundClose stops the device or thread before freeing the streams and songs.
 */
#include "platform/sound.h"

#include "platform/sound_clock.h"
#include "platform/sound_mixer.h"

#include <SDL.h>
#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

// data is the caller's block and must outlive the stream. readPos is moved only by readMemory and
// seekMemory. Once ended is set, the stream is never mixed again.
struct SoundStream {
    mpg123_handle* decoder = nullptr;
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t readPos = 0;
    bool playing = false;
    bool ended = false;
    // 0 to 255, where 255 plays the samples unchanged.
    int volume = 255;
    SoundClock clock;
};

struct SoundSong {
    openmpt_module* module = nullptr;
    bool playing = false;
    int volume = 255;
};

namespace {

constexpr int CHANNELS = 2;
constexpr int DEVICE_BUFFER_FRAMES = 1024;

// scratch holds one source's samples at a time. mix sums every source in 32 bits so that loud
// sources do not wrap before the final clamp.
struct Mixer {
    SDL_AudioDeviceID device = 0;
    int rate = 44100;
    int bufferFrames = DEVICE_BUFFER_FRAMES;
    uint64_t framesHanded = 0;  // frames given to the device since it opened
    // Zero means no mix has run yet, so the first mix records no gap.
    uint64_t lastCallbackUs = 0;
    uint64_t longestCallbackGapUs = 0;
    std::vector<SoundStream*> streams;
    std::vector<SoundSong*> songs;
    std::vector<int16_t> scratch;
    std::vector<int32_t> mix;
    std::mutex lock;
    std::thread silentDevice;
    std::atomic<bool> silentRunning{false};

    // A quit from outside leaves without closing the sound: stop the silent device on the way out.
    ~Mixer()
    {
        silentRunning = false;
        if (silentDevice.joinable()) silentDevice.join();
    }
};

Mixer mixer;

uint64_t nowMicroseconds() { return SDL_GetPerformanceCounter() * 1000000 / SDL_GetPerformanceFrequency(); }

// mpg123 reads the MP3 straight from the caller's memory block.
mpg123_ssize_t readMemory(void* handle, void* buffer, size_t count)
{
    auto* stream = static_cast<SoundStream*>(handle);
    // readPos never passes size, because reads are clamped here and seekMemory refuses targets
    // beyond the end. At the end this returns 0.
    size_t left = stream->size - stream->readPos;
    count = std::min(count, left);
    std::memcpy(buffer, stream->data + stream->readPos, count);
    stream->readPos += count;
    return mpg123_ssize_t(count);
}

off_t seekMemory(void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<SoundStream*>(handle);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(stream->readPos) : off_t(stream->size);
    off_t target = base + offset;
    // A target outside 0 to size returns -1 and leaves readPos unchanged.
    if (target < 0 || target > off_t(stream->size)) return -1;
    stream->readPos = size_t(target);
    return target;
}

void addScaled(const int16_t* samples, size_t count, int volume)
{
    // A sample of 20000 at volume 128 adds 20000 * 128 / 255 = 10039.
    for (size_t i = 0; i < count; ++i) mixer.mix[i] += samples[i] * volume / 255;
}

void mixStream(SoundStream* stream, int frames)
{
    if (!stream->playing || stream->ended) return;
    // For example, 1024 frames need 1024 * 2 * 2 = 4096 bytes.
    size_t bytesWanted = size_t(frames) * CHANNELS * sizeof(int16_t);
    size_t bytesDone = 0;
    unsigned char* out = reinterpret_cast<unsigned char*>(mixer.scratch.data());
    while (bytesDone < bytesWanted) {
        size_t got = 0;
        int result = mpg123_read(stream->decoder, out + bytesDone, bytesWanted - bytesDone, &got);
        bytesDone += got;
        // The bytes that came with a format change are kept, and decoding goes on.
        if (result == MPG123_NEW_FORMAT) continue;
        // Any other result, or a read that yields nothing, ends the stream for good. The rest of
        // this buffer gets no contribution from it.
        if (result != MPG123_OK || got == 0) {
            stream->ended = true;
            stream->clock.ended = true;
            break;
        }
    }
    // A trailing partial frame is dropped from both the mix and the clock.
    size_t framesDone = bytesDone / (CHANNELS * sizeof(int16_t));
    addScaled(mixer.scratch.data(), framesDone * CHANNELS, stream->volume);
    stream->clock.decodedFrames += framesDone;
}

void mixSong(SoundSong* song, int frames)
{
    if (!song->playing) return;
    // At the song's end this returns 0 and adds nothing, while playing stays true.
    size_t done =
        openmpt_module_read_interleaved_stereo(song->module, mixer.rate, size_t(frames), mixer.scratch.data());
    addScaled(mixer.scratch.data(), done * CHANNELS, song->volume);
}

void mixLocked(int16_t* out, int frames)
{
    mixer.scratch.resize(size_t(frames) * CHANNELS);
    mixer.mix.assign(size_t(frames) * CHANNELS, 0);
    uint64_t now = nowMicroseconds();
    if (mixer.lastCallbackUs)
        mixer.longestCallbackGapUs = std::max(mixer.longestCallbackGapUs, now - mixer.lastCallbackUs);
    mixer.lastCallbackUs = now;
    for (SoundStream* stream : mixer.streams) {
        // The clock sees the frames handed before this buffer, since framesHanded grows only after
        // mixing.
        if (stream->playing) stream->clock.onCallback(mixer.framesHanded, now);
        mixStream(stream, frames);
    }
    for (SoundSong* song : mixer.songs) mixSong(song, frames);
    // Two sources at 30000 each sum to 60000, which is clamped to 32767.
    for (size_t i = 0; i < mixer.mix.size(); ++i) out[i] = int16_t(std::clamp(mixer.mix[i], -32768, 32767));
    mixer.framesHanded += uint64_t(frames);
}

void audioCallback(void*, Uint8* bytes, int length)
{
    std::lock_guard<std::mutex> guard(mixer.lock);
    // SDL gives bytes; 4096 bytes of 16-bit stereo are 1024 frames.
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
    // and so runs about 4 % slow; ours below keeps real-time pace.
    if (driver && std::strcmp(driver, "dummy") != 0) mixer.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mixer.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may grant a different rate or buffer size; streams opened later follow these
    // values.
    mixer.rate = have.freq;
    mixer.bufferFrames = have.samples;
    // Unpausing starts the callbacks.
    SDL_PauseAudioDevice(mixer.device, 0);
    return true;
}

// Without a sound device the music is mixed and thrown away at real-time
// pace, on absolute deadlines so that it never drifts from the wall clock.
void runSilentDevice()
{
    using Clock = std::chrono::steady_clock;
    std::vector<int16_t> sink(size_t(mixer.bufferFrames) * CHANNELS);
    // 1024 frames at 44100 Hz make a period of about 23.2 ms.
    const auto period = std::chrono::duration<double>(double(mixer.bufferFrames) / mixer.rate);
    const auto start = Clock::now();
    // silentRunning is checked once per buffer, so stopping the thread can take up to one period.
    for (uint64_t buffers = 1; mixer.silentRunning; ++buffers) {
        {
            std::lock_guard<std::mutex> guard(mixer.lock);
            mixLocked(sink.data(), mixer.bufferFrames);
        }
        // Woken late (a busy machine), it catches up: silence has no underruns.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * double(buffers)));
    }
}

void startSilentDevice(int mixRate)
{
    // These are set before the thread starts, because runSilentDevice reads them when it begins.
    mixer.rate = mixRate;
    mixer.bufferFrames = DEVICE_BUFFER_FRAMES;
    mixer.silentRunning = true;
    mixer.silentDevice = std::thread(runSilentDevice);
}

}  // namespace

// Always returns true: with no device, only the silent thread replaces it.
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
    // The device is closed first so that no callback touches the streams while they are freed.
    if (mixer.device) {
        SDL_CloseAudioDevice(mixer.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    mixer.device = 0;
    if (mixer.silentDevice.joinable()) {
        mixer.silentRunning = false;
        mixer.silentDevice.join();
    }
    // These run without the lock because neither the device nor the thread is left to read them.
    // Every handle given out earlier is dead afterwards.
    for (SoundStream* stream : mixer.streams) {
        mpg123_delete(stream->decoder);
        delete stream;
    }
    for (SoundSong* song : mixer.songs) {
        openmpt_module_destroy(song->module);
        delete song;
    }
    mixer.streams.clear();
    mixer.songs.clear();
}

SoundStream* soundStreamOpen(const void* data, uint32_t size)
{
    if (!data || size == 0) return nullptr;
    mpg123_init();
    auto* stream = new SoundStream;
    stream->data = static_cast<const unsigned char*>(data);
    stream->size = size;
    stream->decoder = mpg123_new(nullptr, nullptr);
    bool ok = stream->decoder != nullptr;
    if (ok) {
        mpg123_param(stream->decoder, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
        // The decoder is limited to mixer.rate stereo signed 16-bit, the layout the mixer sums. If
        // the format check below fails, the decoder and the stream are freed and null is returned.
        mpg123_format_none(stream->decoder);
        mpg123_format(stream->decoder, mixer.rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        ok = mpg123_replace_reader_handle(stream->decoder, readMemory, seekMemory, nullptr) == MPG123_OK &&
             mpg123_open_handle(stream->decoder, stream) == MPG123_OK;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    ok = ok && mpg123_getformat(stream->decoder, &rate, &channels, &encoding) == MPG123_OK;
    if (!ok) {
        if (stream->decoder) mpg123_delete(stream->decoder);
        delete stream;
        return nullptr;
    }
    stream->clock.rate = mixer.rate;
    stream->clock.latencyFrames = mixer.bufferFrames;
    // The silent device never stalls the sound, only its own thread, and catches up
    // after: the position follows the wall clock from the stream's start.
    if (mixer.device == 0) {
        stream->clock.steadyDevice = true;
        // The allowed lead here is ten seconds of frames, for example 441000 at 44100 Hz.
        stream->clock.maxAheadFrames = int64_t(mixer.rate) * 10;
    }
    // Added under the lock, because the mixer walks this list.
    std::lock_guard<std::mutex> guard(mixer.lock);
    mixer.streams.push_back(stream);
    return stream;
}

SoundSong* soundSongLoad(const void* data, uint32_t size)
{
    if (!data || size == 0) return nullptr;
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
    if (!module) return nullptr;
    auto* song = new SoundSong;
    song->module = module;
    std::lock_guard<std::mutex> guard(mixer.lock);
    mixer.songs.push_back(song);
    return song;
}

void soundStreamPlay(SoundStream* stream)
{
    if (!stream) return;
    std::lock_guard<std::mutex> guard(mixer.lock);
    stream->playing = true;
}

void soundSongPlay(SoundSong* song)
{
    if (!song) return;
    std::lock_guard<std::mutex> guard(mixer.lock);
    song->playing = true;
}

void soundStreamSetVolume(SoundStream* stream, int volume)
{
    // Out-of-range values are clamped: 300 becomes 255 and -5 becomes 0.
    if (stream) stream->volume = std::clamp(volume, 0, 255);
}

void soundSongSetVolume(SoundSong* song, int volume)
{
    if (song) song->volume = std::clamp(volume, 0, 255);
}

int soundStreamGetTime(SoundStream* stream)
{
    if (!stream) return 0;
    std::lock_guard<std::mutex> guard(mixer.lock);
    // Read under the lock, because the mixer updates the clock.
    return stream->clock.positionMs(nowMicroseconds());
}

// This mixes exactly as the callback does, advancing decoders and framesHanded. If a device is
// also running, both draw from the same sources.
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
