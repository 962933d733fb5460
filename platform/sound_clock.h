#pragma once
#include <algorithm>
#include <cstdint>

// The play position of one stream as heard: the frames handed to the device,
// less what the device still holds, interpolated between callbacks with a
// microsecond clock, capped at what was handed over, never decreasing.
struct SoundClock {
    int rate = 44100;
    int latencyFrames = 1024;      // frames the device buffers ahead of the speaker
    bool started = false;
    uint64_t startFrame = 0;       // device frame at which the stream's first frame was handed over
    int64_t anchorFrames = 0;      // stream frames heard at anchorTime (negative before the first is heard)
    uint64_t anchorTime = 0;       // microseconds
    uint64_t decodedFrames = 0;    // stream frames handed over so far
    int lastMs = 0;

    // Called at the start of each device callback in which the stream plays,
    // with the device frames handed over before this callback.
    void onCallback(uint64_t framesHanded, uint64_t nowUs)
    {
        if (!started) {
            started = true;
            startFrame = framesHanded;
        }
        int64_t heard = int64_t(framesHanded) - latencyFrames - int64_t(startFrame);
        anchorFrames = std::min(heard, int64_t(decodedFrames));
        anchorTime = nowUs;
    }

    int positionMs(uint64_t nowUs)
    {
        if (!started) return 0;
        int64_t since = nowUs > anchorTime ? int64_t(nowUs - anchorTime) : 0;
        int64_t frames = anchorFrames + since * rate / 1000000;
        frames = std::min({frames, anchorFrames + latencyFrames, int64_t(decodedFrames)});
        int ms = frames > 0 ? int(frames * 1000 / rate) : 0;
        lastMs = std::max(lastMs, ms);
        return lastMs;
    }
};
