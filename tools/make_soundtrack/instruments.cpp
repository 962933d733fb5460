/*
 * Renders each instrument by adding one note or hit into a Bus from a given frame. Each call
 * builds its own oscillators, filters and Decay envelopes and runs them for a fixed length, plus
 * the held frames for sustained notes. Sounds end at zero through `tail`, while riser and
 * reverseCymbal stop at `to` through cutoffFade. Noise generators are seeded from the start frame,
 * so the same score always renders the same samples. All writes go through Bus::add, which drops
 * frames past the end of the bus.
 */
#include "instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace instrument {

using dsp::Noise;
using dsp::noteHz;
using dsp::PI;
using dsp::SAMPLE_RATE;
using dsp::Svf;

namespace {

// Truncates: 0.42 s becomes 18522 frames at 44100 Hz.
size_t frames(double seconds) { return size_t(seconds * SAMPLE_RATE); }
double secondsAt(size_t n) { return double(n) / SAMPLE_RATE; }

// The last 3 ms of a sound that stops dead: a cut, but not a click.
float cutoffFade(size_t n, size_t length) { return float(std::min(1.0, double(length - n) / (0.003 * SAMPLE_RATE))); }

// Linear fade over the last tenth, so that no note ends on a step.
float tail(size_t n, size_t length)
{
    // In a 1000-frame note the gain is 1 up to frame 900, 0.5 at frame 950 and 0.01 on the last
    // frame.
    double left = double(length - n) / (0.1 * double(length));
    return float(std::min(1.0, left));
}

// exp(-t / seconds), one frame per call: cheaper than exp() on every frame.
struct Decay {
    double value = 1.0;
    double factor;
    // Per-frame factor for a time constant: 0.1 s gives e^(-1/4410) ≈ 0.999773, and after 4410
    // calls the value is about 1/e.
    explicit Decay(double seconds) : factor(std::exp(-1.0 / (seconds * SAMPLE_RATE))) {}
    double next()
    {
        // Returns the value before stepping, so the first call gives exactly 1 and a hit starts at
        // full level.
        double current = value;
        value *= factor;
        return current;
    }
};

// Linear attack, hold for `held` frames, then an exponential release.
struct Sustain {
    // attack is at least one frame, so the ramp in at() never divides by zero.
    size_t attack, held;
    Decay release;
    Sustain(double attackSeconds, size_t heldFrames, double releaseSeconds)
        : attack(std::max<size_t>(1, frames(attackSeconds))), held(heldFrames), release(releaseSeconds)
    {
    }
    // Must be called once per frame, in order. The release decay steps only once n passes `held`,
    // so the exponential starts from 1 right after the hold. If the attack outlasts the hold, the
    // ramp keeps rising while the release pulls it down.
    float at(size_t n)
    {
        double level = std::min(1.0, double(n) / double(attack));
        return float(n > held ? level * release.next() : level);
    }
};

// Eight detuned square partials: the metallic core of hats, ride and crash.
struct Metal {
    // The phases start at zero for each new Metal, so every hit begins with the same waveform.
    std::array<double, 8> phases{};
    float next(double baseHz)
    {
        // Each partial runs at baseHz times its ratio as a naive square; the eight ±1 values are
        // scaled by 1/8, keeping the sum within -1..1.
        static constexpr std::array<double, 8> RATIOS = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637, 3.0, 3.5};
        float sum = 0;
        for (size_t i = 0; i < phases.size(); ++i) {
            phases[i] += baseHz * RATIOS[i] / SAMPLE_RATE;
            if (phases[i] >= 1.0) phases[i] -= 1.0;
            sum += phases[i] < 0.5 ? 1.0f : -1.0f;
        }
        return sum * 0.125f;
    }
};

}  // namespace

void kick(Bus& bus, size_t at, float velocity)
{
    const size_t length = frames(0.42);
    Noise noise{uint32_t(at)};
    Svf click;
    click.tune(2500, 0.7);
    Decay sweep(0.028), snap(0.003), body(0.32), clickDecay(0.0025);
    double phase = 0;
    for (size_t n = 0; n < length; ++n) {
        // The pitch falls from 46 + 140 + 60 = 246 Hz on the first frame toward 46 Hz. The snap
        // fades within about 3 ms and the sweep within about 28 ms. Accumulating the phase keeps
        // the falling pitch free of jumps.
        phase += (46.0 + 140.0 * sweep.next() + 60.0 * snap.next()) / SAMPLE_RATE;
        double tone = std::sin(2 * PI * phase) * body.next();
        // A short burst of high-passed noise gives the beater click.
        double transient = click.step(noise.next()).high * clickDecay.next() * 0.6;
        // tanh at drive 1.8 rounds the peak; times 0.9, the sample stays below 0.9 before
        // velocity.
        float s = float(std::tanh(1.8 * (tone + transient)) * 0.9) * velocity * tail(n, length);
        bus.add(at + n, s, s);
    }
}

void snare(Bus& bus, size_t at, float velocity, float pan)
{
    const size_t length = frames(0.3);
    Noise noise(uint32_t(at) ^ 0x5a5au);
    Svf body;
    body.tune(1800, 0.7);
    auto gains = dsp::pan(pan);
    Decay drop(0.01), toneDecay(0.05), rattleDecay(0.11);
    for (size_t n = 0; n < length; ++n) {
        double t = secondsAt(n);
        // The bend starts both tone partials 30 % sharp and settles within about 10 ms.
        double bend = 1.0 + 0.3 * drop.next();
        double tone =
            (0.6 * std::sin(2 * PI * 185 * bend * t) + 0.3 * std::sin(2 * PI * 330 * bend * t)) * toneDecay.next();
        // The rattle decays more slowly (0.11 s) than the tone (0.05 s), so the noise outlasts the
        // drum body.
        double rattle = body.step(noise.next()).high * rattleDecay.next();
        float s = float(tone * 0.7 + rattle * 0.9) * velocity * tail(n, length);
        bus.add(at + n, s * gains.left, s * gains.right);
    }
}

void clap(Bus& bus, size_t at, float velocity)
{
    const size_t length = frames(0.4);
    // Separate noise and slightly different band centres (1250 and 1350 Hz) on the two sides give
    // the clap its width.
    Noise noiseLeft(uint32_t(at) ^ 0xc1a9u), noiseRight(uint32_t(at) ^ 0x9a1cu);
    Svf bandLeft, bandRight;
    bandLeft.tune(1250, 1.3);
    bandRight.tune(1350, 1.3);
    // Three quick bursts, then the room.
    const size_t secondBurst = frames(0.011), thirdBurst = frames(0.022);
    const size_t tailStart = frames(0.031);
    Decay burst(0.006), room(0.12);
    for (size_t n = 0; n < length; ++n) {
        // Resetting the decay to 1 at 11 ms and 22 ms restarts the burst envelope, giving three
        // bursts with 6 ms time constants.
        if (n == secondBurst || n == thirdBurst) burst.value = 1.0;
        double envelope = burst.next();
        // The room decay only starts counting at 31 ms, so it enters at 0.7 and takes over
        // wherever it is louder than the fading burst.
        if (n >= tailStart) envelope = std::max(envelope, 0.7 * room.next());
        float gain = float(envelope * 2.2) * velocity * tail(n, length);
        bus.add(at + n, bandLeft.step(noiseLeft.next()).band * gain, bandRight.step(noiseRight.next()).band * gain);
    }
}

void hat(Bus& bus, size_t at, float velocity, float decaySeconds, float pan)
{
    // The sound lasts five time constants: e^-5 ≈ 0.7 % is left for `tail` to fade, and
    // decaySeconds 0.05 gives 0.25 s.
    const size_t length = frames(decaySeconds * 5.0);
    Noise noise(uint32_t(at) ^ 0x4a7u);
    Metal metal;
    Svf high;
    high.tune(7500, 0.8);
    auto gains = dsp::pan(pan);
    Decay decay(decaySeconds);
    for (size_t n = 0; n < length; ++n) {
        float raw = metal.next(420.0) * 0.6f + noise.next() * 0.5f;
        float s = high.step(raw).high * float(decay.next()) * velocity * tail(n, length);
        bus.add(at + n, s * gains.left, s * gains.right);
    }
}

void ride(Bus& bus, size_t at, float velocity)
{
    const size_t length = frames(0.9);
    Noise noise(uint32_t(at) ^ 0x71deu);
    Metal metal;
    Svf high;
    high.tune(5000, 0.9);
    // The ride always sits at 0.35 right of centre.
    auto gains = dsp::pan(0.35f);
    Decay bellDecay(0.25), decay(0.45);
    for (size_t n = 0; n < length; ++n) {
        // A 3150 Hz sine adds the bell, fading faster (0.25 s) than the body. The whole sum is
        // then multiplied by the 0.45 s body decay as well.
        double bell = std::sin(2 * PI * 3150 * secondsAt(n)) * bellDecay.next() * 0.25;
        float raw = metal.next(610.0) * 0.7f + noise.next() * 0.25f;
        float s = float((high.step(raw).high + bell) * decay.next()) * velocity * tail(n, length);
        bus.add(at + n, s * gains.left, s * gains.right);
    }
}

void crash(Bus& bus, size_t at, float velocity, float seconds)
{
    const size_t length = frames(seconds);
    Noise noiseLeft(uint32_t(at) ^ 0xc4a5u), noiseRight(uint32_t(at) ^ 0x5a4cu);
    Metal metal;
    Svf highLeft, highRight;
    highLeft.tune(3200, 0.7);
    highRight.tune(3400, 0.7);
    // The wash decays over a quarter of the total length, so the crash lasts four time constants,
    // leaving about 1.8 % for the tail fade. The strike adds a 20 ms accent on top.
    Decay wash(seconds * 0.25), strike(0.02);
    for (size_t n = 0; n < length; ++n) {
        double envelope = wash.next() + 0.6 * strike.next();
        // Both sides share the same metal shimmer; only the noise and the 3200/3400 Hz corners
        // differ.
        float shimmer = metal.next(530.0) * 0.5f;
        float gain = float(envelope) * velocity * tail(n, length);
        bus.add(at + n, highLeft.step(noiseLeft.next() + shimmer).high * gain,
                highRight.step(noiseRight.next() + shimmer).high * gain);
    }
}

void tom(Bus& bus, size_t at, float velocity, double hz, float pan)
{
    const size_t length = frames(0.4);
    Noise noise(uint32_t(at) ^ 0x70aau);
    auto gains = dsp::pan(pan);
    double phase = 0;
    Decay bend(0.04), body(0.2), hit(0.008);
    for (size_t n = 0; n < length; ++n) {
        // The pitch starts 60 % above hz and settles to it within about 40 ms; accumulating the
        // phase keeps the glide continuous.
        phase += hz * (1.0 + 0.6 * bend.next()) / SAMPLE_RATE;
        double s = std::sin(2 * PI * phase) * body.next() + noise.next() * 0.2 * hit.next();
        float out = float(s) * velocity * tail(n, length);
        bus.add(at + n, out * gains.left, out * gains.right);
    }
}

void rim(Bus& bus, size_t at, float velocity, float pan)
{
    const size_t length = frames(0.08);
    Noise noise(uint32_t(at) ^ 0x121u);
    Svf band;
    band.tune(1700, 2.0);
    auto gains = dsp::pan(pan);
    Decay decay(0.015);
    for (size_t n = 0; n < length; ++n) {
        // An 820 Hz sine and band-passed noise share one 15 ms decay inside an 80 ms sound.
        double s = (std::sin(2 * PI * 820 * secondsAt(n)) * 0.6 + band.step(noise.next()).band * 1.5) * decay.next();
        float out = float(s) * velocity * tail(n, length);
        bus.add(at + n, out * gains.left, out * gains.right);
    }
}

void boom(Bus& bus, size_t at, float velocity)
{
    const size_t length = frames(2.0);
    Noise noise(uint32_t(at) ^ 0xb00u);
    Svf low;
    low.tune(400, 0.7);
    double phase = 0;
    Decay bend(0.15), body(0.7), rumble(0.25);
    for (size_t n = 0; n < length; ++n) {
        // The pitch falls from 74 Hz to 34 Hz with a 0.15 s time constant.
        phase += (34.0 + 40.0 * bend.next()) / SAMPLE_RATE;
        double s = std::sin(2 * PI * phase) * body.next() + low.step(noise.next()).low * rumble.next();
        // tanh at drive 1.5 bounds the sum of sine and low-passed rumble to below 1 before
        // velocity.
        float out = float(std::tanh(1.5 * s)) * velocity * tail(n, length);
        bus.add(at + n, out, out);
    }
}

void riser(Bus& bus, size_t from, size_t to, float velocity)
{
    // from must lie before to. The filters are tuned when n % 32 is 0, which includes frame 0, so
    // none runs on its default coefficients.
    const size_t length = to - from;
    Noise noiseLeft(uint32_t(from) ^ 0x7153u), noiseRight(uint32_t(from) ^ 0x3517u);
    Svf bandLeft, bandRight, sawFilter;
    dsp::SawOsc saw;
    double sawHz = 110.0;
    for (size_t n = 0; n < length; ++n) {
        double x = double(n) / double(length);
        if (n % 32 == 0) {
            // The band centre sweeps exponentially from 300 Hz toward 300·30 = 9000 Hz; halfway it
            // is 300·√30 ≈ 1643 Hz. Meanwhile the saw climbs from 110 Hz toward 880 Hz.
            double hz = 300.0 * std::pow(30.0, x);
            bandLeft.tune(hz, 2.5);
            bandRight.tune(hz * 1.07, 2.5);
            sawFilter.tune(hz * 0.8, 1.2);
            sawHz = 110.0 * std::pow(8.0, x);  // three octaves up
        }
        // The level rises as x², so halfway it is only a quarter; cutoffFade lets the sound stop
        // at `to` without a click.
        double level = x * x * velocity * cutoffFade(n, length);
        float sweep = sawFilter.step(saw.next(sawHz)).low * 0.25f;
        bus.add(from + n, float((bandLeft.step(noiseLeft.next()).band + sweep) * level),
                float((bandRight.step(noiseRight.next()).band + sweep) * level));
    }
}

void reverseCymbal(Bus& bus, size_t from, size_t to, float velocity)
{
    const size_t length = to - from;
    Noise noiseLeft(uint32_t(from) ^ 0x4e5u), noiseRight(uint32_t(from) ^ 0x5e4u);
    Svf highLeft, highRight;
    highLeft.tune(4500, 0.7);
    highRight.tune(4700, 0.7);
    for (size_t n = 0; n < length; ++n) {
        double x = double(n) / double(length);
        // A cubic swell: at x 0.5 the gain is only 0.125, so most of the energy crowds in just
        // before the stop at `to`.
        float gain = float(x * x * x) * velocity * cutoffFade(n, length);
        bus.add(from + n, highLeft.step(noiseLeft.next()).high * gain, highRight.step(noiseRight.next()).high * gain);
    }
}

void bass(Bus& bus, size_t at, size_t held, int note, float velocity, float brightness)
{
    // 0.15 s after the hold covers the 30 ms release and the final tail fade.
    const size_t length = held + frames(0.15);
    const double hz = noteHz(note);
    dsp::SawOsc sawA, sawB;
    Svf filter;
    double subPhase = 0;
    // The decay time is divided by 8 because it steps once per 8 frames: 0.01 s of steps is 0.08 s
    // of real time.
    Decay pluck(0.08 / 8);  // stepped once per filter update
    Sustain envelope(0.003, held, 0.03);
    // The cutoff starts at base·(1+5·brightness) and falls to base: brightness 0.5 gives 1260 Hz
    // at the pluck and 360 Hz at rest.
    const double base = 110.0 + 500.0 * brightness;
    for (size_t n = 0; n < length; ++n) {
        if (n % 8 == 0) filter.tune(base * (1.0 + 5.0 * brightness * pluck.next()), 2.2);
        subPhase += hz / SAMPLE_RATE;
        // Two saws 0.4 % apart beat slowly for thickness, and the unfiltered sine at the note's
        // pitch keeps the low end steady under the filter.
        float raw = (sawA.next(hz * 1.004) + sawB.next(hz * 0.996)) * 0.5f;
        double s = filter.step(raw).low + 0.7 * std::sin(2 * PI * subPhase);
        float out = float(std::tanh(1.3 * s)) * velocity * envelope.at(n) * tail(n, length);
        bus.add(at + n, out, out);
    }
}

void pad(Bus& bus, size_t at, size_t held, int note, float velocity, float cutoffFrom, float cutoffTo)
{
    // 1.8 s after the hold is three time constants of the 0.6 s release, about 5 % left, before
    // `tail` ends it.
    const size_t length = held + frames(1.8);
    constexpr int VOICES = 5;
    constexpr double DETUNE_CENTS[VOICES] = {-14, -7, 0, 7, 14};
    constexpr float PANS[VOICES] = {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f};
    std::array<dsp::SawOsc, VOICES> saws;
    std::array<dsp::PanGains, VOICES> gains;
    std::array<double, VOICES> hz;
    for (int v = 0; v < VOICES; ++v) {
        // Start phases depend on voice and note and are wrapped into 0..1. For note 60, voice 2:
        // 0.34 + 1.86 = 2.2, which wraps to 0.2.
        saws[size_t(v)].phase = 0.17 * v + 0.031 * note;  // free-running look, fixed start
        saws[size_t(v)].phase -= std::floor(saws[size_t(v)].phase);
        gains[size_t(v)] = dsp::pan(PANS[v]);
        // ±14 cents multiplies the frequency by 2^(±14/1200), about ±0.8 %.
        hz[size_t(v)] = noteHz(note) * std::pow(2.0, DETUNE_CENTS[v] / 1200.0);
    }
    Svf left, right;
    Sustain envelope(0.3, held, 0.6);
    for (size_t n = 0; n < length; ++n) {
        if (n % 16 == 0) {
            // The cutoff moves exponentially from cutoffFrom to cutoffTo over the held frames,
            // then stays at cutoffTo through the release. For example, 200 to 3200 Hz gives 800 Hz
            // halfway.
            double x = std::min(1.0, double(n) / double(held));
            double cutoff = cutoffFrom * std::pow(double(cutoffTo) / cutoffFrom, x);
            left.tune(cutoff, 0.9);
            right.tune(cutoff, 0.9);
        }
        float l = 0, r = 0;
        for (size_t v = 0; v < VOICES; ++v) {
            float s = saws[v].next(hz[v]);
            l += s * gains[v].left;
            r += s * gains[v].right;
        }
        float gain = velocity * 0.3f * envelope.at(n) * tail(n, length);
        bus.add(at + n, left.step(l).low * gain, right.step(r).low * gain);
    }
}

void stab(Bus& bus, size_t at, std::span<const int> notes, float velocity, float brightness)
{
    const size_t length = frames(0.7);
    constexpr double DETUNE_CENTS[3] = {-9, 0, 9};
    const auto sideLeft = dsp::pan(-0.6f), sideRight = dsp::pan(0.6f);
    // Each chord note is rendered in full, one after another, into the same frames, with its own
    // oscillators and filters.
    for (int note : notes) {
        std::array<dsp::SawOsc, 3> saws;
        dsp::PulseOsc low;
        Svf left, right;
        const double hz = noteHz(note);
        const double hzFlat = hz * std::pow(2.0, DETUNE_CENTS[0] / 1200.0);
        const double hzSharp = hz * std::pow(2.0, DETUNE_CENTS[2] / 1200.0);
        // The sweep steps once per 8 frames, so 0.09/8 is a real time constant of 90 ms.
        Decay sweep(0.09 / 8), decay(0.2);  // the sweep steps once per filter update
        for (size_t n = 0; n < length; ++n) {
            if (n % 8 == 0) {
                // The cutoff falls from 250 + 5500·brightness Hz toward 250 Hz.
                double cutoff = 250.0 + 5500.0 * brightness * sweep.next();
                left.tune(cutoff, 1.4);
                right.tune(cutoff, 1.4);
            }
            float a = saws[0].next(hzFlat);
            float b = saws[1].next(hz);
            float c = saws[2].next(hzSharp);
            // A square one octave down adds weight. The outer saws are panned ±0.6 while the
            // middle one sits centred at unity.
            float sub = low.next(hz * 0.5, 0.5) * 0.5f;
            float l = a * sideLeft.left + b + c * sideRight.left + sub;
            float r = a * sideLeft.right + b + c * sideRight.right + sub;
            float gain = velocity * 0.28f * float(decay.next()) * tail(n, length);
            bus.add(at + n, left.step(l).low * gain, right.step(r).low * gain);
        }
    }
}

namespace {

// One cycle of the organ's waveform, read with linear interpolation.
constexpr size_t ORGAN_TABLE = 2048;
const std::array<float, ORGAN_TABLE>& organCycle()
{
    // Built once, on the first call, and shared by every organ note.
    static const std::array<float, ORGAN_TABLE> cycle = [] {
        constexpr double HARMONICS[][2] = {{1, 1.0}, {2, 0.8}, {3, 0.5}, {4, 0.4}, {6, 0.25}, {8, 0.2}};
        std::array<float, ORGAN_TABLE> table{};
        for (size_t i = 0; i < ORGAN_TABLE; ++i) {
            double sum = 0;
            for (const auto& [harmonic, level] : HARMONICS)
                sum += level * std::sin(2 * PI * harmonic * double(i) / ORGAN_TABLE);
            // Dividing by 3.15, the sum of the six levels, keeps every entry within -1..1.
            table[i] = float(sum / 3.15);
        }
        return table;
    }();
    return cycle;
}

}  // namespace

void organ(Bus& bus, size_t at, std::span<const int> notes, float velocity)
{
    const size_t length = frames(0.5);
    const auto& cycle = organCycle();
    for (int note : notes) {
        // Table positions to advance per frame: note 69 (440 Hz) gives 440·2048/44100 ≈ 20.43.
        const double step = noteHz(note) * ORGAN_TABLE / SAMPLE_RATE;
        double position = 0;
        Decay decay(0.14);
        for (size_t n = 0; n < length; ++n) {
            size_t index = size_t(position);
            float fraction = float(position - double(index));
            // Interpolates between neighbouring entries; the modulo makes the last entry's
            // neighbour entry 0.
            float value = cycle[index] + (cycle[(index + 1) % ORGAN_TABLE] - cycle[index]) * fraction;
            position += step;
            if (position >= ORGAN_TABLE) position -= ORGAN_TABLE;
            // 60 frames is about 1.4 ms.
            float attack = std::min(1.0f, float(n) / 60.0f);  // a click-free key-on
            float s = float(std::tanh(1.5 * value)) * velocity * 0.55f * float(decay.next()) * attack * tail(n, length);
            bus.add(at + n, s, s);
        }
    }
}

void pluck(Bus& bus, size_t at, size_t held, int note, float velocity, float pan)
{
    const size_t length = held + frames(0.3);
    const double hz = noteHz(note);
    dsp::PulseOsc pulse;
    dsp::SawOsc saw;
    Svf filter;
    auto gains = dsp::pan(pan);
    // The sweep has a 0.12 s real time constant, moving the cutoff from 5400 Hz toward 400 Hz; a
    // separate 0.35 s decay shapes the level together with the envelope.
    Decay sweep(0.12 / 8), decay(0.35);  // the sweep steps once per filter update
    Sustain envelope(0.002, held, 0.06);
    for (size_t n = 0; n < length; ++n) {
        if (n % 8 == 0) filter.tune(400.0 + 5000.0 * sweep.next(), 1.3);
        // A 30 % pulse and a saw 0.3 % sharp give a hollow tone that beats slowly.
        float raw = pulse.next(hz, 0.3) * 0.6f + saw.next(hz * 1.003) * 0.4f;
        float s = filter.step(raw).low * velocity * float(decay.next()) * envelope.at(n) * tail(n, length);
        bus.add(at + n, s * gains.left, s * gains.right);
    }
}

void lead(Bus& bus, size_t at, size_t held, int note, float velocity)
{
    // 0.4 s after the hold covers the 0.12 s release.
    const size_t length = held + frames(0.4);
    constexpr double DETUNE_CENTS[3] = {-10, 0, 10};
    const auto sideLeft = dsp::pan(-0.5f), sideRight = dsp::pan(0.5f);
    std::array<dsp::SawOsc, 3> saws;
    const double flat = std::pow(2.0, DETUNE_CENTS[0] / 1200.0), sharp = std::pow(2.0, DETUNE_CENTS[2] / 1200.0);
    Svf left, right;
    Decay sweep(0.2 / 8);  // steps once per filter update
    Sustain envelope(0.008, held, 0.12);
    const double baseHz = noteHz(note);
    for (size_t n = 0; n < length; ++n) {
        double t = secondsAt(n);
        if (n % 8 == 0) {
            // The cutoff starts at 5700 Hz and settles toward 2200 Hz with a 0.2 s time constant.
            double cutoff = 2200.0 + 3500.0 * sweep.next();
            left.tune(cutoff, 1.0);
            right.tune(cutoff, 1.0);
        }
        // Vibrato sets in after a fifth of a second; 0.12 semitone is about 0.7 %.
        double vibrato = t > 0.2 ? 0.007 * std::sin(2 * PI * 5.5 * (t - 0.2)) : 0.0;
        // The vibrato's sine starts at t - 0.2, so it enters at zero deviation and the pitch does
        // not jump when it sets in.
        double hz = baseHz * (1.0 + vibrato);
        float a = saws[0].next(hz * flat);
        float b = saws[1].next(hz);
        float c = saws[2].next(hz * sharp);
        float gain = velocity * 0.3f * envelope.at(n) * tail(n, length);
        bus.add(at + n, left.step(a * sideLeft.left + b + c * sideRight.left).low * gain,
                right.step(a * sideLeft.right + b + c * sideRight.right).low * gain);
    }
}

}  // namespace instrument
