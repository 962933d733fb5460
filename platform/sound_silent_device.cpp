// The silent device: without a sound device the music is mixed and thrown
// away at real-time pace, on absolute deadlines so that it never drifts from
// the wall clock.
#include "platform/sound_parts.h"

#include <chrono>

namespace {

void runSilentDevice()
{
    using Clock = std::chrono::steady_clock;
    std::vector<int16_t> sink(size_t(mixer.bufferFrames) * CHANNELS);
    const auto period = std::chrono::duration<double>(double(mixer.bufferFrames) / mixer.rate);
    const auto start = Clock::now();
    for (uint64_t buffers = 1; mixer.silentRunning; ++buffers) {
        {
            std::lock_guard<std::mutex> guard(mixer.lock);
            mixLocked(sink.data(), mixer.bufferFrames);
        }
        // Woken late (a busy machine), it catches up: silence has no underruns.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * double(buffers)));
    }
}

}  // namespace

void startSilentDevice(int mixRate)
{
    mixer.rate = mixRate;
    mixer.bufferFrames = DEVICE_BUFFER_FRAMES;
    mixer.silentRunning = true;
    mixer.silentDevice = std::thread(runSilentDevice);
}

void stopSilentDevice()
{
    mixer.silentRunning = false;
    if (mixer.silentDevice.joinable()) mixer.silentDevice.join();
}
