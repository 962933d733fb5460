#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

// The play position of one stream as heard. Each device callback tells how
// many stream frames have reached the speaker (frames handed over less what
// the device still holds); between callbacks the position runs on with a
// microsecond clock. Callbacks come with jitter, so the clock's idea of when
// frame 0 was heard moves only a fraction of each observed error: the
// position stays smooth, never runs more than a buffer past the last callback
// nor past what was handed over, and never decreases.
struct SoundClock {
    int rate = 44100;
    int latencyFrames = 1024;      // frames the device holds before the speaker
    bool started = false;
    uint64_t startFrame = 0;       // device frame at which the stream's first frame was handed over
    int64_t anchorFrames = 0;      // stream frames heard at the last callback (negative before the first)
    double heardFromUs = 0;        // wall time at which frame 0 was heard, as estimated
    uint64_t decodedFrames = 0;    // stream frames handed over so far
    int lastMs = 0;

    // A larger error than this is a stall or a restart, not jitter: take it whole.
    static constexpr double RESYNC_US = 100000;
    static constexpr double SMOOTHING = 1.0 / 8;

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
        } else if (std::abs(observed - heardFromUs) > RESYNC_US) {
            heardFromUs = observed;
        } else {
            heardFromUs += (observed - heardFromUs) * SMOOTHING;
        }
        anchorFrames = std::min(int64_t(framesHanded) - latencyFrames - int64_t(startFrame), int64_t(decodedFrames));
    }

    // A callback may come up to one more buffer late without the position stalling.
    int positionMs(uint64_t nowUs)
    {
        if (!started) return 0;
        int64_t frames = int64_t(std::floor((double(nowUs) - heardFromUs) * rate / 1e6));
        frames = std::min({frames, anchorFrames + 2 * int64_t(latencyFrames), int64_t(decodedFrames)});
        const int ms = frames > 0 ? int(frames * 1000 / rate) : 0;
        lastMs = std::max(lastMs, ms);
        return lastMs;
    }
};
