#pragma once
#include <cstdint>
#include <vector>

// Finds where a sound starts, the way an ear hears a hit: the strongest
// rise of high-frequency energy near a given time.
struct Onset {
    double ms;      // start of the strongest rise
    double riseDb;  // how far the energy there rose above the 10 ms before it
};

// Searches `searchMs` either side of `aroundMs` in interleaved stereo PCM at 44.1 kHz.
Onset strongestOnset(const std::vector<int16_t>& pcm, double aroundMs, double searchMs);
