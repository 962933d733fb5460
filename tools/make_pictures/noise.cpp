/*
 * Builds deterministic noise from an integer hash. `hashCell` gives lattice values, `valueNoise`
 * interpolates them smoothly, `fractalNoise` sums octaves of that, and `Scatter` iterates the hash
 * as a number sequence.
 */
#include "noise.h"

#include <cmath>

namespace pictures {

uint32_t hashCell(int32_t x, int32_t y, uint32_t seed)
{
    // Unsigned overflow wraps by definition, so the same inputs give the same hash on every
    // platform.
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

namespace {

// Dividing by 2^32 - 1 maps the hash onto [0, 1], both ends included.
double cellValue(int32_t x, int32_t y, uint32_t seed) { return hashCell(x, y, seed) / 4294967295.0; }

// The fade is 0 at 0 and 1 at 1 with flat slope and curvature there, and 0.5 at 0.5, so no creases
// appear at cell edges.
double smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

double valueNoise(double x, double y, uint32_t seed)
{
    // Flooring sends negative coordinates to the lower cell: -0.25 is cell -1 with fraction 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    // Blends along x on row iy and on row iy + 1, then blends those two results along y.
    const double top = cellValue(ix, iy, seed) + (cellValue(ix + 1, iy, seed) - cellValue(ix, iy, seed)) * tx;
    const double bottom =
        cellValue(ix, iy + 1, seed) + (cellValue(ix + 1, iy + 1, seed) - cellValue(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

double fractalNoise(double x, double y, int octaves, uint32_t seed)
{
    double sum = 0, weight = 1, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        // Each octave gets its own seed, so the layers come from different lattices.
        sum += valueNoise(x, y, seed + octave) * weight;
        total += weight;
        x *= 2.03;
        y *= 2.03;
        weight *= 0.5;
    }
    // With 3 octaves the weights 1, 0.5 and 0.25 sum to 1.75, and dividing by that keeps the
    // result in [0, 1].
    return sum / total;
}

double Scatter::next()
{
    // The state feeds both a coordinate and the seed, so each value depends only on the one before
    // it.
    state = hashCell(static_cast<int32_t>(state), 0x51ED, state ^ 0xA511E9B3u);
    // The top 24 bits over 2^24 give [0, 1) with 24-bit resolution.
    return (state >> 8) / 16777216.0;
}

}  // namespace pictures
