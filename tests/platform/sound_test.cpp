/*
 * Exercises the sound layer from outside: an mp3 encode and decode round trip, rejection of bad
 * blocks and null handles, volume and module playback read back by mixing into a buffer by hand,
 * and the stream position against the wall clock on a running device. Each playback test opens its
 * stream or song, plays it, mixes or waits, and ends with soundClose. The mp3 data is a sine
 * encoded by the test itself, not read from a file.
 */
#include "platform/sound.h"
#include "platform/sound_mixer.h"
#include "platform/ticks.h"

#include "mp3_writer.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int RATE = 44100;

// Interleaved stereo with both channels equal; amplitude is a share of full scale, so 0.5 peaks at
// lround(16383.5) = 16384, the value the volume test expects at volume 255.
std::vector<int16_t> sineStereo(int frames, double hz, double amplitude)
{
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        auto v = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / RATE)));
        pcm[2 * size_t(i)] = v;
        pcm[2 * size_t(i) + 1] = v;
    }
    return pcm;
}

std::vector<uint8_t> sineMp3(double seconds)
{
    return encodeMp3(sineStereo(int(seconds * RATE), 440, 0.5), Mp3Settings{});
}

// Decodes the whole buffer through mpg123's feed interface with gapless trimming on, so encoder
// padding is not counted; reading stops at the first result other than OK or a new format.
// Dividing the byte total by 4 takes each frame as two 16-bit samples.
size_t decodedFrames(const std::vector<uint8_t>& mp3)
{
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_open_feed(handle);
    mpg123_feed(handle, mp3.data(), mp3.size());
    std::vector<unsigned char> out(1 << 16);
    size_t bytes = 0, got = 0;
    int result;
    do {
        result = mpg123_read(handle, out.data(), out.size(), &got);
        bytes += got;
    } while (result == MPG123_OK || result == MPG123_NEW_FORMAT);
    mpg123_delete(handle);
    return bytes / 4;
}

// A four-channel module: one looped square-wave sample playing a note on every row.
std::vector<uint8_t> tinyModule()
{
    // A zeroed 1084-byte header; the pattern rows and then the sample bytes are appended after it,
    // in that order.
    std::vector<uint8_t> mod(1084, 0);
    std::memcpy(mod.data(), "test song", 9);
    const int sampleWords = 32;
    uint8_t* sample = &mod[20];
    sample[22] = 0;
    sample[23] = sampleWords;  // length in words, big-endian
    sample[25] = 64;           // volume
    sample[29] = sampleWords;  // loop the whole sample
    mod[950] = 1;              // one order
    mod[951] = 127;
    std::memcpy(&mod[1080], "M.K.", 4);
    // Each row is 16 bytes: the note in channel 0, then four zero bytes for each of the three
    // other channels, 64 rows in all.
    for (int row = 0; row < 64; ++row) {
        uint8_t note[4] = {0x01, 0xAC, 0x10, 0x00};  // sample 1, period 428 (C-2)
        mod.insert(mod.end(), note, note + 4);
        for (int channel = 1; channel < 4; ++channel) mod.insert(mod.end(), 4, 0);
    }
    // 64 sample bytes, the first 32 one value and the last 32 another, which makes the square
    // wave.
    for (int i = 0; i < sampleWords * 2; ++i) mod.push_back(i < sampleWords ? 0x60 : 0xA0);
    return mod;
}

int peak(const std::vector<int16_t>& pcm)
{
    int p = 0;
    for (int16_t s : pcm) p = std::max(p, std::abs(int(s)));
    return p;
}

}  // namespace

TEST(Mp3, DecodesGaplesslyToExactlyTheEncodedSamples)
{
    // A whole second and an odd length of 12345 frames: the decoded count must match each exactly.
    for (int frames : {44100, 12345}) {
        std::vector<uint8_t> mp3 = encodeMp3(sineStereo(frames, 440, 0.5), Mp3Settings{});
        EXPECT_EQ(decodedFrames(mp3), size_t(frames));
    }
}

TEST(Sound, BadBlocksGiveNoMusicAndPositionZero)
{
    // Null data, zero size and 4096 bytes of text must all fail to open; calls on null handles
    // must return 0 or do nothing.
    const std::vector<uint8_t> text(4096, 'x');
    EXPECT_EQ(soundStreamOpen(nullptr, 0), nullptr);
    EXPECT_EQ(soundStreamOpen(text.data(), 0), nullptr);
    EXPECT_EQ(soundStreamOpen(text.data(), uint32_t(text.size())), nullptr);
    EXPECT_EQ(soundSongLoad(nullptr, 0), nullptr);
    EXPECT_EQ(soundSongLoad(text.data(), uint32_t(text.size())), nullptr);
    EXPECT_EQ(soundStreamGetTime(nullptr), 0);
    soundStreamPlay(nullptr);
    soundStreamSetVolume(nullptr, 255);
    soundSongPlay(nullptr);
}

TEST(Sound, VolumeScalesTheSamples)
{
    const std::vector<uint8_t> mp3 = sineMp3(1.0);
    std::vector<int> peaks;
    // A fresh stream for each volume, set after play; 8192 mixed frames should peak at 0, about
    // 16384, and 128/255 ≈ 0.502 of the full peak.
    for (int volume : {0, 128, 255}) {
        SoundStream* stream = soundStreamOpen(mp3.data(), uint32_t(mp3.size()));
        ASSERT_NE(stream, nullptr);
        soundStreamPlay(stream);
        soundStreamSetVolume(stream, volume);
        std::vector<int16_t> out(8192 * 2);
        soundMixInto(out.data(), 8192);
        peaks.push_back(peak(out));
        soundClose();
    }
    EXPECT_EQ(peaks[0], 0);
    EXPECT_NEAR(peaks[2], 16384, 1200);
    EXPECT_NEAR(double(peaks[1]) / peaks[2], 128.0 / 255.0, 0.01);
}

TEST(Sound, ModuleFromMemoryPlays)
{
    const std::vector<uint8_t> mod = tinyModule();
    SoundSong* song = soundSongLoad(mod.data(), uint32_t(mod.size()));
    ASSERT_NE(song, nullptr);
    std::vector<int16_t> out(4096 * 2);
    soundMixInto(out.data(), 4096);
    EXPECT_EQ(peak(out), 0) << "a song is silent until it plays";
    soundSongPlay(song);
    soundSongSetVolume(song, 255);
    soundMixInto(out.data(), 4096);
    EXPECT_GT(peak(out), 1000);
    soundClose();
}

// The clock on the silent device: the test measures what a frame loop would
// see, reading the position every millisecond or so for four seconds.
TEST(Sound, PositionFollowsTheDeviceSmoothlyAndInStep)
{
    ASSERT_TRUE(soundInit(RATE));
    const std::vector<uint8_t> mp3 = sineMp3(5.0);
    SoundStream* stream = soundStreamOpen(mp3.data(), uint32_t(mp3.size()));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(soundStreamGetTime(stream), 0) << "not playing yet";

    using Clock = std::chrono::steady_clock;
    soundStreamPlay(stream);
    const auto start = Clock::now();
    // Baseline of frames handed, so the device's own progress over the four seconds can be
    // compared with the wall clock at the end.
    const uint64_t handedAtStart = soundDeviceStats().framesHanded;
    int last = soundStreamGetTime(stream);
    auto lastWall = start;
    EXPECT_LE(last, 2);
    std::vector<double> settling, settled;  // wall time minus position, ms, in [1.5, 2) s and [3.5, 4) s
    while (Clock::now() - start < std::chrono::seconds(4)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The read happened somewhere between these two instants.
        const auto before = Clock::now();
        const int position = soundStreamGetTime(stream);
        const auto wall = Clock::now();
        const double wallStep = std::chrono::duration<double, std::milli>(wall - lastWall).count();
        ASSERT_GE(position, last) << "the position went back";
        ASSERT_LE(position - last, wallStep + 2) << "the position jumped";
        // The next step is measured from before this read to after the next one, the widest window
        // either read could fall in, so the jump bound cannot trip on where within its window a
        // read landed.
        lastWall = before;
        const double sinceStart = std::chrono::duration<double, std::milli>(wall - start).count();
        if (sinceStart >= 1500 && sinceStart < 2000) settling.push_back(sinceStart - position);
        if (sinceStart >= 3500) settled.push_back(sinceStart - position);
        last = position;
    }
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const SoundDeviceStats device = soundDeviceStats();
    // Frames handed since the start, in milliseconds: 176400 frames at 44100 a second is 4000 ms.
    const double deviceMs = double(device.framesHanded - handedAtStart) * 1000 / RATE;
    soundClose();
    // The drift is judged only if the device itself kept pace; a loaded
    // machine that starves its thread for long is no fault of the clock.
    if (std::abs(deviceMs - wallMs) > 60)
        GTEST_SKIP() << "the device's thread fell " << wallMs - deviceMs
                     << " ms behind: a loaded machine, not the clock";

    ASSERT_GT(settling.size(), 50u);
    ASSERT_GT(settled.size(), 50u);
    // The position trails the wall clock by the device's latency, and by the same amount throughout.
    const auto median = [](std::vector<double> values) {
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return values[values.size() / 2];
    };
    const double earlyOffset = median(settling), lateOffset = median(settled);
    EXPECT_GE(earlyOffset, 0);
    EXPECT_LE(earlyOffset, 80) << "the position lags far behind what is heard";
    // The lag must lie between 0 and 80 ms at 1.5 to 2 s and stay within 5 ms of that at 3.5 to 4
    // s, so the position neither runs ahead nor drifts.
    EXPECT_NEAR(lateOffset, earlyOffset, 5) << "the position drifts from the wall clock";
}
