#pragma once
// Seeded, platform-independent noise for textures: no library random source,
// so every run draws the same pictures.
#include <cstdint>

namespace pictures {

// A well-mixed 32-bit hash of two lattice coordinates and a seed.
uint32_t hashCell(int32_t x, int32_t y, uint32_t seed);

// Smooth value noise in [0, 1].
double valueNoise(double x, double y, uint32_t seed);

// Sum of `octaves` layers of value noise, each twice as fine and half as
// strong as the one before, normalised to [0, 1].
double fractalNoise(double x, double y, int octaves, uint32_t seed);

// Sequence of uniform numbers in [0, 1) for placing things.
struct Scatter {
    uint32_t state;
    double next();
    double between(double low, double high) { return low + (high - low) * next(); }
};

}  // namespace pictures
