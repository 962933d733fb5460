#include "platform/sound_clock.h"

#include <gtest/gtest.h>

namespace {

// A device of 1000 frames a second and a 100-frame buffer, so frames read as milliseconds.
SoundClock makeClock()
{
    SoundClock clock;
    clock.rate = 1000;
    clock.latencyFrames = 100;
    return clock;
}

// One device callback of 100 frames at wall time nowMs, as the mixer makes it.
void callback(SoundClock& clock, uint64_t& framesHanded, uint64_t nowMs)
{
    clock.onCallback(framesHanded, nowMs * 1000);
    clock.decodedFrames += 100;
    framesHanded += 100;
}

}  // namespace

TEST(SoundClock, IsZeroUntilTheStreamHasBeenHeard)
{
    SoundClock clock = makeClock();
    EXPECT_EQ(clock.positionMs(5'000'000), 0);
    uint64_t handed = 4000;  // the device ran before the stream started
    callback(clock, handed, 1000);
    EXPECT_EQ(clock.positionMs(1000 * 1000), 0);
    EXPECT_EQ(clock.positionMs(1050 * 1000), 0) << "the first buffer is still in the device";
    EXPECT_EQ(clock.positionMs(1100 * 1000), 0);
    callback(clock, handed, 1100);
    EXPECT_EQ(clock.positionMs(1100 * 1000), 0);
    EXPECT_EQ(clock.positionMs(1140 * 1000), 40);
}

TEST(SoundClock, InterpolatesBetweenCallbacksAndNeverRunsAheadOrBack)
{
    SoundClock clock = makeClock();
    uint64_t handed = 0;
    for (uint64_t t = 0; t <= 1000; t += 100) callback(clock, handed, t);
    EXPECT_EQ(clock.positionMs(1000 * 1000), 900);
    EXPECT_EQ(clock.positionMs(1037 * 1000), 937);
    // A late callback: the position runs on for one more buffer, then waits instead of running ahead.
    clock.maxAheadFrames = 200;
    EXPECT_EQ(clock.positionMs(1090 * 1000), 990);
    EXPECT_EQ(clock.positionMs(1500 * 1000), 1100);
    // When it comes, the anchor is behind what was already reported: hold, don't go back.
    callback(clock, handed, 1500);
    EXPECT_EQ(clock.positionMs(1500 * 1000), 1100);
    EXPECT_EQ(clock.positionMs(1650 * 1000), 1150);
}

TEST(SoundClock, StopsAtTheEndOfTheStream)
{
    SoundClock clock = makeClock();
    uint64_t handed = 0;
    callback(clock, handed, 0);
    callback(clock, handed, 100);
    callback(clock, handed, 200);
    // The stream ran out: further callbacks hand over silence, not stream frames.
    clock.ended = true;
    clock.onCallback(handed, 300 * 1000);
    handed += 100;
    clock.onCallback(handed, 400 * 1000);
    handed += 100;
    EXPECT_EQ(clock.positionMs(450 * 1000), 300);
    EXPECT_EQ(clock.positionMs(900 * 1000), 300);
}

TEST(SoundClock, SmoothsCallbackJitter)
{
    SoundClock clock = makeClock();
    uint64_t handed = 0;
    const int jitter[] = {0, 3, -2, 4, -3, 1, 0, 2, -4, 3};
    int last = 0;
    uint64_t lastNow = 0;
    for (int k = 0; k < 200; ++k) {
        const uint64_t due = uint64_t(k) * 100 + 10;
        clock.onCallback(handed, (due + uint64_t(jitter[k % 10] + 4)) * 1000);
        clock.decodedFrames += 100;
        handed += 100;
        for (uint64_t now = due + 20; now < due + 100; now += 20) {
            const int position = clock.positionMs(now * 1000);
            if (lastNow) {
                EXPECT_LE(position - last, int(now - lastNow) + 1) << "at " << now;
            }
            last = position;
            lastNow = now;
        }
    }
    // Frame 0 was heard one buffer after the first callback, late by the mean jitter (4.4 ms).
    EXPECT_NEAR(last, 19990 - 114, 3);
}

TEST(SoundClock, OnASteadyDeviceFollowsTheWallClockThroughCatchUpBursts)
{
    SoundClock clock = makeClock();
    clock.steadyDevice = true;
    clock.maxAheadFrames = 10000;
    uint64_t handed = 0;
    for (uint64_t t = 0; t <= 1000; t += 100) callback(clock, handed, t);
    // Starved for 300 ms, then three buffers at once.
    for (int k = 0; k < 4; ++k) callback(clock, handed, 1400);
    int last = 0;
    for (uint64_t t = 1000; t <= 1400; t += 10) {
        const int position = clock.positionMs(t * 1000);
        EXPECT_EQ(position, int(t) - 100) << "at " << t;
        if (last) {
            EXPECT_LE(position - last, 10);
        }
        last = position;
    }
}
