#include "kit/random.h"

#include <gtest/gtest.h>

// The sequence from the generator's fixed start: every run of the demo
// places its particles, flakes and slices with exactly these numbers.
TEST(Random, DrawsTheFixedSequenceFromItsStart)
{
    demoRandReset();
    const int first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int expected : first) EXPECT_EQ(demoRand(), expected);
    int value = 0;
    for (int i = 10; i < 16000; ++i) value = demoRand();
    EXPECT_EQ(value, 18897);  // the last of scene A's draws
}

TEST(Random, ResetStartsTheSequenceAgain)
{
    demoRandReset();
    const int a = demoRand(), b = demoRand();
    demoRandReset();
    EXPECT_EQ(demoRand(), a);
    EXPECT_EQ(demoRand(), b);
}
