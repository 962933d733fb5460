/*
 * Steps a linear congruential state from 1 and returns its bits 16 to 30.
 */
#include "kit/random.h"

#include <cstdint>

namespace {
uint32_t randomState = 1;
}

int demoRand()
{
    randomState = randomState * 214013u + 2531011u;
    return int((randomState >> 16) & 0x7FFF);
}

void demoRandReset() { randomState = 1; }
