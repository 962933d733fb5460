#pragma once
// A fixed-seed generator for the shapes' irregularities (craters, rocks):
// same seed, same numbers, on every machine.
#include <cstdint>

struct ShapeRandom {
    uint32_t state;

    // Uniform in [0, 1).
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float between(float low, float high) { return low + (high - low) * next(); }
};
