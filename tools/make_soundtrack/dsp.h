#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The synthesiser's building blocks: plain records with a per-sample step.
namespace dsp {

constexpr int SAMPLE_RATE = 44100;
constexpr double PI = 3.14159265358979323846;

double noteHz(double midiNote);

// Fixed-seed white noise in -1..1; every instrument owns its own generator,
// so adding a note never changes the noise of another.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(int32_t(state)) * (1.0f / 2147483648.0f);
    }
};

// Smooths a naive waveform's step at phase 0 over one sample either side.
inline double polyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Band-limited sawtooth (polyBLEP corrected), phase in 0..1.
struct SawOsc {
    double phase = 0;
    float next(double hz)
    {
        double dt = hz / SAMPLE_RATE;
        double value = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return float(value);
    }
};

// Band-limited pulse of variable width, without the offset of its mean.
struct PulseOsc {
    double phase = 0;
    float next(double hz, double width);
};

// Two-integrator state-variable filter (trapezoidal); cutoff changes are
// cheap enough to follow an envelope every few samples.
struct Svf {
    float ic1 = 0, ic2 = 0;
    float a1 = 0, a2 = 0, a3 = 0, k = 1;
    void tune(double cutoffHz, double q);
    struct Out {
        float low, band, high;
    };
    Out step(float in)
    {
        float v3 = in - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {v2, v1, in - k * v1 - v2};
    }
};

// Stereo bus: two channels of float samples.
struct Bus {
    std::vector<float> left, right;
    explicit Bus(size_t frames = 0) : left(frames), right(frames) {}
    size_t frames() const { return left.size(); }
    void add(size_t i, float l, float r)
    {
        if (i < left.size()) {
            left[i] += l;
            right[i] += r;
        }
    }
    void addScaled(const Bus& other, float gain);
};

// Equal-power pan, pan in -1 (left) .. 1 (right).
struct PanGains {
    float left, right;
};
PanGains pan(float position);

// Schroeder-Moorer reverb with a stereo spread of the comb lengths.
void reverb(const Bus& in, Bus& out, float roomSize, float damping);

// Ping-pong delay with a darkening feedback path.
void pingPongDelay(const Bus& in, Bus& out, int delayFrames, float feedback, float toneHz);

// Removes the DC offset and rumble below about 20 Hz.
void blockDc(Bus& bus);

// Twelve decibels per octave below `cutoffHz`: keeps a track out of the
// kick's and the bass's range.
void highPass(Bus& bus, double cutoffHz);

// Look-ahead peak limiter: no output sample exceeds `ceiling`.
void limit(Bus& bus, float ceiling, int lookaheadFrames, float releaseMs);

}  // namespace dsp
