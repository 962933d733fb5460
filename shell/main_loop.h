#pragma once
#include <cstdint>

// The frame gate: a frame is due when more than 15 ms have passed since the
// last one, with both ticks held as 32-bit floats (so the gate works in
// coarser steps as the up-time grows).
inline float tickAsFloat(uint32_t tick) { return float(tick); }
inline bool frameDue(float lastFrameTick, float currentTick) { return lastFrameTick + 15.0f < currentTick; }

// Ticks from now until the first tick at which the gate opens, at most
// GATE_WAIT_LIMIT (the loop looks again then; past 2^24 ms the gate moves in
// coarser steps, and after the tick counter wraps it may never open).
constexpr uint32_t GATE_WAIT_LIMIT = 16;
inline uint32_t ticksUntilFrameDue(float lastFrameTick, uint32_t now)
{
    uint32_t ticks = 0;
    while (ticks < GATE_WAIT_LIMIT && !frameDue(lastFrameTick, tickAsFloat(now + ticks))) ++ticks;
    return ticks;
}

// Milliseconds from the stored start tick to the exact tick, rounded to float.
inline float millisecondsSince(float startTick, uint32_t tick) { return float(double(tick) - double(startTick)); }

// The loading that the first idle pass does before the music starts:
// all pictures behind the loading screen, then the scenes.
void loadEverything();

// One rendered frame at music position positionMs: per-frame steps, then the timeline.
void renderFrame(int positionMs);

// The whole program: start-up, main loop, teardown. Returns 0 on every path.
int runDemo();
