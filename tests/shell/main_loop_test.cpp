#include "shell/main_loop.h"

#include <gtest/gtest.h>

TEST(FrameGate, OpensOnlyWhenMoreThan15MsHavePassed)
{
    const struct {
        uint32_t last;
        uint32_t now;
        bool due;
    } cases[] = {
        {1000, 1014, false},
        {1000, 1015, false},
        {1000, 1016, true},
        {0, 16, true},  // the very first frame, with lastFrameTick still 0
        // Above 2^24 ms (4.7 hours up) ticks are held in 2 ms steps, and last + 15 rounds up to
        // last + 16: the gate opens only 18 ms after the last frame.
        {16777216, 16777233, false},
        {16777216, 16777234, true},
        // Above 2^25 ms, in 4 ms steps: 17 ms still reads as 16, the gate opens at 20.
        {33554432, 33554449, false},
        {33554432, 33554452, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameDue(tickAsFloat(c.last), tickAsFloat(c.now)), c.due) << c.last << " -> " << c.now;
    EXPECT_EQ(tickAsFloat(16777217), 16777216.0f) << "the stored tick loses a millisecond above 2^24";
}

TEST(FrameGate, ElapsedTimeIsTheExactTickLessTheStoredStart)
{
    const float start = tickAsFloat(16777217);  // stored as 16777216
    EXPECT_EQ(millisecondsSince(start, 16777217), 1.0f);
    EXPECT_EQ(millisecondsSince(tickAsFloat(1000), 1500), 500.0f);
}

// The loop sleeps for ticksUntilFrameDue ticks (less one) instead of polling
// through them: the first tick the gate accepts must be exactly the one that
// polling every tick would have found, also where ticks are held in coarse steps.
TEST(FrameGate, TheWaitEndsOnTheTickTheGateFirstOpens)
{
    for (uint32_t last : {0u, 1000u, 16777216u, 16777217u, 33554432u, 4294967040u}) {
        const float lastFrameTick = tickAsFloat(last);
        for (uint32_t now = last; now < last + 40 && now >= last; ++now) {
            const uint32_t wait = ticksUntilFrameDue(lastFrameTick, now);
            ASSERT_LE(wait, GATE_WAIT_LIMIT);
            for (uint32_t earlier = 0; earlier < wait; ++earlier)
                ASSERT_FALSE(frameDue(lastFrameTick, tickAsFloat(now + earlier))) << last << " " << now;
            if (wait < GATE_WAIT_LIMIT) {
                EXPECT_TRUE(frameDue(lastFrameTick, tickAsFloat(now + wait))) << last << " " << now;
            }
        }
    }
    EXPECT_EQ(ticksUntilFrameDue(tickAsFloat(1000), 1000), 16u);
    EXPECT_EQ(ticksUntilFrameDue(tickAsFloat(1000), 1016), 0u);
    EXPECT_EQ(ticksUntilFrameDue(tickAsFloat(1000), 1030), 0u);
}
