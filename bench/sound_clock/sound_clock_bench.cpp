// Plays a stream on the sound layer for N seconds, reading its position the
// way the frame loop does, and prints how the position behaves: the sizes of
// its steps, whether it ever went back, and its drift against the tick counter.
//   sound_clock_bench [seconds] [reads-per-second] [file.mp3]
#include "mp3_writer.h"
#include "platform/sound.h"
#include "platform/sound_mixer.h"
#include "platform/ticks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

namespace {

// Interleaved stereo at 44100 frames per second, with the same sine in both channels at amplitude
// 8000, encoded with default settings.
std::vector<uint8_t> toneMp3(double seconds)
{
    const int frames = int(seconds * 44100);
    // Two samples per frame: 12 s gives 529200 frames and 1058400 samples.
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) pcm[2 * size_t(i)] = pcm[2 * size_t(i) + 1] = int16_t(8000 * std::sin(i * 0.0627));
    return encodeMp3(pcm, Mp3Settings{});
}

// Takes a copy so sorting leaves the caller's order alone, and picks index floor(p·(n−1)) with no
// interpolation: n = 11, p = 0.5 gives index 5. Empty gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(p * double(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const double readsPerSecond = argc > 2 ? std::atof(argv[2]) : 200;
    std::vector<uint8_t> mp3;
    if (argc > 3) {
        std::ifstream in(argv[3], std::ios::binary);
        mp3.assign(std::istreambuf_iterator<char>(in), {});
    } else {
        // Two seconds longer than the run, so the stream is still playing when the loop stops
        // reading.
        mp3 = toneMp3(seconds + 2);
    }

    soundInit(44100);
    SoundStream* stream = soundStreamOpen(mp3.data(), uint32_t(mp3.size()));
    if (!stream) {
        std::fprintf(stderr, "sound_clock_bench: the stream does not open\n");
        return 2;
    }
    soundStreamPlay(stream);
    const uint32_t startTick = tickCount();
    std::map<int, int> stepCounts;
    std::vector<double> drift;  // (ticks elapsed - position), ms
    int last = 0, backwards = 0, reads = 0;
    double worstLead = 0;  // largest step beyond the wall time between two reads, ms
    uint32_t lastTick = startTick;
    const auto period = std::chrono::duration<double>(1.0 / readsPerSecond);
    const auto begin = std::chrono::steady_clock::now();
    // The loop ends on elapsed ticks, not on a count of reads; unsigned subtraction keeps the
    // difference right even when the counter wraps.
    while (tickCount() - startTick < uint32_t(seconds * 1000)) {
        // Each wake-up is at an absolute time, begin plus reads periods, so oversleeping on one
        // read does not push back all the later ones.
        std::this_thread::sleep_until(
            begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period * ++reads));
        const int position = soundStreamGetTime(stream);
        if (position < last) ++backwards;
        const uint32_t tick = tickCount();
        // Skips the first read and every read before the position leaves 0, so the stream's start
        // is not counted as a step.
        if (last > 0) {
            ++stepCounts[position - last];
            // Lead is the step minus the ticks between the reads: a 30 ms step over 5 ms of ticks
            // gives 25 ms.
            worstLead = std::max(worstLead, double(position - last) - double(tick - lastTick));
        }
        lastTick = tick;
        // Positive means the position lags the ticks; samples are taken only once the position is
        // above 0.
        if (position > 0) drift.push_back(double(tickCount() - startTick) - position);
        last = position;
    }
    const SoundDeviceStats device = soundDeviceStats();
    soundClose();

    std::printf("read %d positions over %.1f s (%.0f per second)\n", reads, seconds, readsPerSecond);
    std::printf("went back: %d times\n", backwards);
    std::printf("step sizes (ms: count):");
    for (auto [step, count] : stepCounts) std::printf(" %d:%d", step, count);
    std::printf("\n");
    std::printf("largest step beyond the ticks between two reads: %.0f ms\n", worstLead);
    // At least one sample per tenth: 25 samples give tenths of 2.
    const size_t tenth = std::max<size_t>(1, drift.size() / 10);
    const std::vector<double> first(drift.begin(), drift.begin() + long(tenth));
    const std::vector<double> lastTenth(drift.end() - long(tenth), drift.end());
    // Drift is the last tenth's median lag minus the first tenth's.
    std::printf(
        "lag behind the tick counter: median %.1f ms in the first tenth, %.1f ms in the last; "
        "drift %.1f ms over the run\n",
        percentile(first, 0.5), percentile(lastTenth, 0.5), percentile(lastTenth, 0.5) - percentile(first, 0.5));
    std::printf("lag spread (5th..95th percentile): %.1f .. %.1f ms\n", percentile(drift, 0.05),
                percentile(drift, 0.95));
    // These device figures were taken before soundClose was called.
    std::printf("device: %d Hz, %d-frame buffer, longest gap between callbacks %.1f ms\n", device.rate,
                device.bufferFrames, double(device.longestCallbackGapUs) / 1000);
    return 0;
}
