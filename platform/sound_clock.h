#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

// The play position of one stream as heard. Each device callback tells how
// many stream frames have reached the speaker (frames handed over less what
// the device still holds); between callbacks the position runs on with a
// microsecond clock. Callbacks come with jitter, so the clock's idea of when
// frame 0 was heard moves only a fraction of each observed error: the
// position stays smooth, never runs far past the last callback (a real device
// that stalls stalls the sound too) nor past the end of the stream, and never
// decreases.
struct SoundClock {
    int rate = 44100;
    int latencyFrames = 1024;  // frames the device holds before the speaker
    bool started = false;
    uint64_t startFrame = 0;        // device frame at which the stream's first frame was handed over
    int64_t anchorFrames = 0;       // stream frames heard at the last callback (negative before the first)
    double heardFromUs = 0;         // wall time at which frame 0 was heard, as estimated
    uint64_t decodedFrames = 0;     // stream frames handed over so far
    bool ended = false;             // the stream has no more frames
    bool steadyDevice = false;      // the device keeps wall-clock pace by itself (catching up after a stall)
    int64_t maxAheadFrames = 2048;  // how far the position may run past the last callback
    int lastMs = 0;

    // A larger error than this is a stall or a restart, not jitter: take it whole.
    static constexpr double RESYNC_US = 100000;
    static constexpr double SMOOTHING = 1.0 / 8;
    static constexpr double MAX_PULL_US = 1000;

    // Called at the start of each device callback in which the stream plays,
    // with the device frames handed over before this callback.
    void onCallback(uint64_t framesHanded, uint64_t nowUs)
    {
        const int64_t heard = int64_t(framesHanded) - latencyFrames - int64_t(startFrame);
        const double observed = double(nowUs) - double(heard) * 1e6 / rate;
        if (!started) {
            started = true;
            startFrame = framesHanded;
            heardFromUs = double(nowUs) + double(latencyFrames) * 1e6 / rate;
        } else if (steadyDevice) {
            // Its late callbacks come in catch-up bursts that say nothing about the sound: keep the start.
        } else if (std::abs(observed - heardFromUs) > RESYNC_US) {
            heardFromUs = observed;
        } else {
            // Pulling the position forward is what a reader sees as a jump: at most 1 ms at a time.
            heardFromUs += std::max((observed - heardFromUs) * SMOOTHING, -MAX_PULL_US);
        }
        anchorFrames = std::min(int64_t(framesHanded) - latencyFrames - int64_t(startFrame), int64_t(decodedFrames));
    }

    int positionMs(uint64_t nowUs)
    {
        if (!started) return 0;
        int64_t frames = int64_t(std::floor((double(nowUs) - heardFromUs) * rate / 1e6));
        frames = std::min(frames, anchorFrames + maxAheadFrames);
        if (ended) frames = std::min(frames, int64_t(decodedFrames));
        const int ms = frames > 0 ? int(frames * 1000 / rate) : 0;
        lastMs = std::max(lastMs, ms);
        return lastMs;
    }
};
