#include "chip_samples.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double PAL_CLOCK = 3546895.0;
constexpr double RATE_AT_C2 = PAL_CLOCK / 428;  // about 8287 Hz
constexpr double RATE_AT_C3 = PAL_CLOCK / 214;  // about 16574 Hz

struct Noise {
    uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return double(int32_t(state)) / 2147483648.0;
    }
};

// Scales to a peak of `peak` (of 127) and rounds to signed 8 bits, padded to an even length.
std::vector<int8_t> quantise(const std::vector<double>& wave, double peak)
{
    double largest = 1e-9;
    for (double v : wave) largest = std::max(largest, std::fabs(v));
    std::vector<int8_t> out;
    for (double v : wave) out.push_back(int8_t(std::lround(std::clamp(v / largest * peak, -127.0, 127.0))));
    if (out.size() % 2) out.push_back(0);
    return out;
}

// An unlooped sample starts with a silent word: the Amiga keeps replaying
// the first word once the sample has ended.
mod::Sample oneShot(const char* name, const std::vector<double>& wave, double peak)
{
    mod::Sample s;
    s.name = name;
    s.data = quantise(wave, peak);
    s.data[0] = s.data[1] = 0;
    return s;
}

mod::Sample looped(const char* name, const std::vector<double>& wave, size_t loopStart, double peak, int volume = 64)
{
    mod::Sample s;
    s.name = name;
    s.data = quantise(wave, peak);
    s.volume = volume;
    s.loopStart = loopStart;
    s.loopLength = s.data.size() - loopStart;
    return s;
}

std::vector<double> kick()
{
    std::vector<double> wave(size_t(0.28 * RATE_AT_C3));
    double phase = 0;
    for (size_t n = 0; n < wave.size(); ++n) {
        double t = double(n) / RATE_AT_C3;
        phase += (50.0 + 110.0 * std::exp(-t / 0.03)) / RATE_AT_C3;
        wave[n] = std::tanh(2.0 * std::sin(2 * PI * phase) * std::exp(-t / 0.11));
    }
    return wave;
}

std::vector<double> snare()
{
    std::vector<double> wave(size_t(0.2 * RATE_AT_C3));
    Noise noise{7};
    double previous = 0;
    for (size_t n = 0; n < wave.size(); ++n) {
        double t = double(n) / RATE_AT_C3;
        double white = noise.next();
        double bright = white - 0.6 * previous;  // tilt towards the highs
        previous = white;
        wave[n] = 0.7 * std::sin(2 * PI * 190 * t) * std::exp(-t / 0.035) + 0.6 * bright * std::exp(-t / 0.07);
    }
    return wave;
}

std::vector<double> hat(double seconds, double decay, uint32_t seed)
{
    std::vector<double> wave(size_t(seconds * RATE_AT_C3));
    Noise noise{seed};
    double previous = 0;
    for (size_t n = 0; n < wave.size(); ++n) {
        double t = double(n) / RATE_AT_C3;
        double white = noise.next();
        wave[n] = (white - previous) * std::exp(-t / decay);  // first difference: only the hiss
        previous = white;
    }
    return wave;
}

// A plucked, filtered saw whose last cycles loop, so a note can be held.
constexpr int BASS_CYCLE = 128;
constexpr int BASS_CYCLES = 64, BASS_LOOP_CYCLES = 16;
std::vector<double> bass()
{
    std::vector<double> wave(BASS_CYCLE * BASS_CYCLES);
    double low = 0;
    for (size_t n = 0; n < wave.size(); ++n) {
        double t = double(n) / RATE_AT_C2;
        double saw = 2.0 * double(n % BASS_CYCLE) / BASS_CYCLE - 1.0;
        double cutoffHz = 180.0 + 1800.0 * std::exp(-t / 0.08);
        double k = 1.0 - std::exp(-2 * PI * std::min(cutoffHz, 1800.0) / RATE_AT_C2);
        // Past the loop start the cutoff has settled, so every looped cycle is the same.
        if (n >= size_t(BASS_CYCLE * (BASS_CYCLES - BASS_LOOP_CYCLES)))
            k = 1.0 - std::exp(-2 * PI * 180.0 / RATE_AT_C2);
        low += (saw - low) * k;
        wave[n] = low + 0.5 * std::sin(2 * PI * double(n % BASS_CYCLE) / BASS_CYCLE);
    }
    return wave;
}

// A pulse whose width sweeps over the loop: the classic chip lead.
constexpr int LEAD_CYCLE = 32, LEAD_CYCLES = 64;
std::vector<double> lead()
{
    std::vector<double> wave(LEAD_CYCLE * LEAD_CYCLES);
    for (size_t n = 0; n < wave.size(); ++n) {
        double sweep = 0.5 - 0.5 * std::cos(2 * PI * double(n) / double(wave.size()));
        double width = 0.12 + 0.38 * sweep;
        double pulse = double(n % LEAD_CYCLE) < width * LEAD_CYCLE ? 1.0 : -1.0;
        wave[n] = pulse - (2.0 * width - 1.0);  // without the narrow pulse's offset
    }
    return wave;
}

constexpr int SQUARE_CYCLE = 32;
std::vector<double> square()
{
    std::vector<double> wave(SQUARE_CYCLE * 4);
    for (size_t n = 0; n < wave.size(); ++n) {
        double x = double(n % SQUARE_CYCLE) / SQUARE_CYCLE;
        wave[n] = (x < 0.5 ? 0.8 : -0.8) + 0.2 * (1.0 - 2.0 * x);
    }
    return wave;
}

// Root, fifth and octave, each a pair of band-limited saws a hair apart. Every
// partial makes a whole number of cycles in the loop, so the loop is seamless.
constexpr int DRONE_ATTACK = 2048, DRONE_LOOP = 16384;
constexpr int DRONE_ROOT_CYCLES = DRONE_LOOP / 64;  // the pitch of a 64-sample cycle
std::vector<double> drone()
{
    const int partials[] = {DRONE_ROOT_CYCLES - 1,         DRONE_ROOT_CYCLES + 1,     DRONE_ROOT_CYCLES * 3 / 2 - 1,
                            DRONE_ROOT_CYCLES * 3 / 2 + 1, DRONE_ROOT_CYCLES * 2 - 1, DRONE_ROOT_CYCLES * 2 + 1};
    const double levels[] = {1.0, 1.0, 0.6, 0.6, 0.45, 0.45};
    std::vector<double> wave(DRONE_ATTACK + DRONE_LOOP);
    for (size_t n = 0; n < wave.size(); ++n) {
        double value = 0;
        for (int p = 0; p < 6; ++p) {
            double cycles = double(partials[p]) * double(n) / DRONE_LOOP;
            // Harmonics up to a third of the playback rate, softened.
            for (int h = 1; h * partials[p] < DRONE_LOOP / 3; ++h)
                value += levels[p] * std::sin(2 * PI * h * cycles) / (h * (1.0 + 0.15 * h));
        }
        wave[n] = value * std::min(1.0, double(n) / DRONE_ATTACK);
    }
    return wave;
}

}  // namespace

std::vector<ChipInstrument> makeChipInstruments()
{
    std::vector<ChipInstrument> instruments = {
        {oneShot("kick", kick(), 124), 0},
        {oneShot("snare", snare(), 120), 0},
        {oneShot("hat", hat(0.07, 0.018, 3), 100), 0},
        {oneShot("open hat", hat(0.25, 0.08, 5), 100), 0},
        {looped("bass", bass(), BASS_CYCLE * (BASS_CYCLES - BASS_LOOP_CYCLES), 120), 36},
        {looped("lead", lead(), 0, 90), 60},
        {looped("square", square(), 0, 90, 34), 60},  // struck without a volume effect: see the arpeggios
        {looped("drone", drone(), DRONE_ATTACK, 110), 48},
    };
    return instruments;
}
