#include "onsets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double RATE = 44100.0;
constexpr long HOP = 22;       // 0.5 ms
constexpr long WINDOW = 88;    // 2 ms of energy
constexpr long HISTORY = 441;  // compared with the 10 ms before

// Second difference of the mono mix: weights energy towards the highs, where
// hits stand out from bass and pads.
double highs(const std::vector<int16_t>& pcm, long frame)
{
    auto mono = [&](long f) { return (double(pcm[size_t(2 * f)]) + pcm[size_t(2 * f + 1)]) / 65536.0; };
    return mono(frame) - 2 * mono(frame - 1) + mono(frame - 2);
}

double meanEnergy(const std::vector<int16_t>& pcm, long from, long count)
{
    double sum = 0;
    for (long f = from; f < from + count; ++f) sum += highs(pcm, f) * highs(pcm, f);
    return sum / double(count) + 1e-12;
}

}  // namespace

Onset strongestOnset(const std::vector<int16_t>& pcm, double aroundMs, double searchMs)
{
    const long frames = long(pcm.size() / 2);
    const long from = std::max(HISTORY + 2, long((aroundMs - searchMs) * RATE / 1000.0));
    const long to = std::min(frames - WINDOW, long((aroundMs + searchMs) * RATE / 1000.0));
    Onset best{aroundMs, -1e9};
    for (long start = from; start <= to; start += HOP) {
        double rise = 10.0 * std::log10(meanEnergy(pcm, start, WINDOW) / meanEnergy(pcm, start - HISTORY, HISTORY));
        if (rise > best.riseDb) best = {double(start) * 1000.0 / RATE, rise};
    }
    return best;
}
