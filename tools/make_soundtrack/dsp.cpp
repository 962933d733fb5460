/*
 * Holds the out-of-line parts of the synthesiser toolkit: note-to-frequency conversion, the pulse
 * oscillator, filter tuning, bus mixing and panning, and the whole-bus effects. Reverb and the
 * ping-pong delay read one bus and add into another, so several sends can share one return bus.
 * blockDc, highPass and limit rewrite a bus in place. Loops over two buses stop at the shorter
 * one, and each effect call builds fresh delay lines and filter state, so nothing carries over
 * between calls.
 */
#include "dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace dsp {

// Equal temperament with MIDI note 69 at 440 Hz: note 81 is 2^(12/12) times that, 880 Hz, and
// fractional notes give detuned pitches.
double noteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

// Two polyBLEP corrections smooth the rising edge at phase 0 and the falling edge at phase
// `width`. The naive pulse has a mean of 2*width-1, and the final offset removes it: a width of
// 0.3 is lifted by 0.4.
float PulseOsc::next(double hz, double width)
{
    double dt = hz / SAMPLE_RATE;
    double value = phase < width ? 1.0 : -1.0;
    value += polyBlep(phase, dt);
    value -= polyBlep(std::fmod(phase + 1.0 - width, 1.0), dt);
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
    return float(value + 1.0 - 2.0 * width);
}

void Svf::tune(double cutoffHz, double q)
{
    // The clamp keeps tan() finite: at 45 % of 44100 Hz, g is tan(0.45π) ≈ 6.3, whereas at the
    // Nyquist frequency tan() would grow without bound.
    cutoffHz = std::clamp(cutoffHz, 20.0, SAMPLE_RATE * 0.45);
    double g = std::tan(PI * cutoffHz / SAMPLE_RATE);
    // Damping is 1/q: q 0.707 gives k ≈ 1.414, a flat response; a larger q damps less and raises a
    // resonant peak.
    k = float(1.0 / q);
    // The coefficients depend only on g and k, and the integrator state ic1/ic2 is left alone, so
    // retuning mid-note does not reset the filter.
    a1 = float(1.0 / (1.0 + g * (g + k)));
    a2 = float(g * a1);
    a3 = float(g * a2);
}

void Bus::addScaled(const Bus& other, float gain)
{
    // Only the overlap is mixed. The Bus constructor sizes both channels alike, so the left size
    // bounds the right index too.
    for (size_t i = 0; i < left.size() && i < other.left.size(); ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

PanGains pan(float position)
{
    // Maps -1..1 to the angles 0..π/2, and the √2 factor puts the centre at unity on both sides.
    // At 0 the angle is π/4, and cos = sin ≈ 0.707, times √2 gives 1. Hard left gives left ≈ 1.414
    // and right 0.
    double angle = (double(position) + 1.0) * PI / 4.0;
    return {float(std::cos(angle) * std::sqrt(2.0)), float(std::sin(angle) * std::sqrt(2.0))};
}

namespace {

// A feedback comb with a one-pole lowpass in its loop: `store` blends each delayed sample with its
// own previous value, so a higher damp darkens every recirculation. It returns the sample written
// line.size() steps earlier, so `line` must be non-empty.
struct Comb {
    std::vector<float> line;
    size_t index = 0;
    float store = 0;
    float step(float in, float feedback, float damp)
    {
        float out = line[index];
        store = out * (1 - damp) + store * damp;
        line[index] = in + store * feedback;
        index = index + 1 == line.size() ? 0 : index + 1;
        return out;
    }
};

// A diffusion stage with a fixed 0.5 feedback: each input is smeared into later outputs,
// thickening the comb echoes.
struct Allpass {
    std::vector<float> line;
    size_t index = 0;
    float step(float in)
    {
        float delayed = line[index];
        line[index] = in + delayed * 0.5f;
        index = index + 1 == line.size() ? 0 : index + 1;
        return delayed - in;
    }
};

// Delay lengths in frames. The right channel adds STEREO_SPREAD frames to each length, so the two
// sides ring differently.
constexpr std::array<int, 8> COMB_LENGTHS = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> ALLPASS_LENGTHS = {556, 441, 341, 225};
constexpr int STEREO_SPREAD = 23;

// The eight combs run in parallel on the same input, and their sum passes through the four
// diffusion stages in series.
struct ReverbChannel {
    std::array<Comb, 8> combs;
    std::array<Allpass, 4> allpasses;
    explicit ReverbChannel(int spread)
    {
        for (size_t i = 0; i < combs.size(); ++i) combs[i].line.assign(size_t(COMB_LENGTHS[i] + spread), 0.0f);
        for (size_t i = 0; i < allpasses.size(); ++i)
            allpasses[i].line.assign(size_t(ALLPASS_LENGTHS[i] + spread), 0.0f);
    }
    float step(float in, float feedback, float damp)
    {
        float sum = 0;
        for (Comb& comb : combs) sum += comb.step(in, feedback, damp);
        for (Allpass& allpass : allpasses) sum = allpass.step(sum);
        return sum;
    }
};

}  // namespace

void reverb(const Bus& in, Bus& out, float roomSize, float damping)
{
    ReverbChannel left(0), right(STEREO_SPREAD);
    // roomSize 0..1 maps the comb feedback to 0.7..0.98, so at 1 each pass loses only 2 % before
    // damping; damping 0..1 gives a loop lowpass coefficient of 0..0.4.
    float feedback = roomSize * 0.28f + 0.7f;
    float damp = damping * 0.4f;
    constexpr float INPUT_GAIN = 0.015f;
    constexpr float WET_GAIN = 3.0f;
    // Each side gets a little of the other: a wide room that still sums to mono.
    constexpr float WIDTH = 0.7f;
    // With WIDTH 0.7, SAME is 3·1.7/2 = 2.55 and CROSS is 3·0.3/2 = 0.45. They sum to WET_GAIN, so
    // a wet signal equal on both sides comes out three times as loud.
    constexpr float SAME = WET_GAIN * (1 + WIDTH) / 2, CROSS = WET_GAIN * (1 - WIDTH) / 2;
    for (size_t i = 0; i < in.frames() && i < out.frames(); ++i) {
        // Both input channels are summed into one mono feed; the stereo image comes only from the
        // different comb lengths of the two sides.
        float mono = (in.left[i] + in.right[i]) * INPUT_GAIN;
        float wetLeft = left.step(mono, feedback, damp), wetRight = right.step(mono, feedback, damp);
        out.left[i] += wetLeft * SAME + wetRight * CROSS;
        out.right[i] += wetRight * SAME + wetLeft * CROSS;
    }
}

// delayFrames must be at least 1, since the echo lines are indexed from the first frame.
void pingPongDelay(const Bus& in, Bus& out, int delayFrames, float feedback, float toneHz)
{
    std::vector<float> lineLeft(size_t(delayFrames), 0.0f), lineRight(size_t(delayFrames), 0.0f);
    // One-pole lowpass coefficient 1 - e^(-2π·f/44100); for 2000 Hz it is about 0.25, so each echo
    // comes back darker than the one before.
    float tone = float(1.0 - std::exp(-2.0 * PI * toneHz / SAMPLE_RATE));
    float lowLeft = 0, lowRight = 0;
    size_t index = 0;
    for (size_t i = 0; i < in.frames() && i < out.frames(); ++i) {
        float delayedLeft = lineLeft[index], delayedRight = lineRight[index];
        lowLeft += (delayedLeft - lowLeft) * tone;
        lowRight += (delayedRight - lowRight) * tone;
        // Each echo crosses to the other side.
        lineLeft[index] = (in.left[i] + in.right[i]) * 0.5f + lowRight * feedback;
        lineRight[index] = lowLeft * feedback;
        out.left[i] += delayedLeft;
        out.right[i] += delayedRight;
        index = index + 1 == lineLeft.size() ? 0 : index + 1;
    }
}

void blockDc(Bus& bus)
{
    // Pole for a 20 Hz corner, e^(-2π·20/44100) ≈ 0.99715. The difference x - lastIn removes DC,
    // and the pole restores what lies above the corner.
    const float pole = float(std::exp(-2.0 * PI * 20.0 / SAMPLE_RATE));
    for (std::vector<float>* channel : {&bus.left, &bus.right}) {
        // The state restarts for each channel, so the left's history never leaks into the right.
        float lastIn = 0, lastOut = 0;
        for (float& x : *channel) {
            float out = x - lastIn + pole * lastOut;
            lastIn = x;
            lastOut = out;
            x = out;
        }
    }
}

void highPass(Bus& bus, double cutoffHz)
{
    for (std::vector<float>* channel : {&bus.left, &bus.right}) {
        // Each channel gets a fresh filter so the channels stay independent; q 0.707 gives a knee
        // without a resonant bump.
        Svf filter;
        filter.tune(cutoffHz, 0.707);
        for (float& x : *channel) x = filter.step(x).high;
    }
}

void limit(Bus& bus, float ceiling, int lookaheadFrames, float releaseMs)
{
    size_t frames = bus.frames();
    size_t lookahead = size_t(lookaheadFrames);
    std::vector<float> required(frames);
    for (size_t i = 0; i < frames; ++i) {
        float peak = std::max(std::fabs(bus.left[i]), std::fabs(bus.right[i]));
        // This is the gain that brings the frame's louder channel exactly to the ceiling: a peak
        // of 1.25 under a ceiling of 0.95 needs 0.76, and quiet frames need 1.
        required[i] = peak > ceiling ? ceiling / peak : 1.0f;
    }
    // ahead[i]: the smallest gain needed anywhere in i .. i+lookahead.
    std::vector<float> ahead(frames);
    std::deque<size_t> window;
    // Walking backwards keeps a monotonic deque. Indices whose requirement is no smaller than that
    // of a later-visited, earlier frame can never be the minimum again and are dropped. The front
    // is therefore the smallest requirement within j..j+lookahead, at amortised constant cost per
    // frame.
    for (size_t j = frames; j-- > 0;) {
        while (!window.empty() && required[window.back()] >= required[j]) window.pop_back();
        window.push_back(j);
        while (window.front() > j + lookahead) window.pop_front();
        ahead[j] = required[window.front()];
    }
    // Averaging `ahead` over the last lookahead+1 frames ramps the gain down
    // in time, and never above what frame i itself needs: every value in the
    // average looks ahead far enough to see frame i.
    float release = float(1.0 - std::exp(-1.0 / (double(releaseMs) * 0.001 * SAMPLE_RATE)));
    double sum = double(lookahead + 1);  // frames before the start count as needing no reduction
    float gain = 1.0f;
    for (size_t i = 0; i < frames; ++i) {
        // Slides the averaging window by adding the newest minimum and dropping the one that left.
        // Until lookahead+1 frames have passed, the dropped value is the 1.0 that the start-up sum
        // assumed.
        sum += ahead[i] - (i > lookahead ? ahead[i - lookahead - 1] : 1.0f);
        float smoothed = float(sum / double(lookahead + 1));
        // The gain falls at once to the smoothed value but rises only by the release rate. At 50
        // ms that rate is 1 - e^(-1/2205) per frame, closing about 63 % of the gap to 1 in 50 ms.
        gain = std::min(smoothed, gain + (1.0f - gain) * release);
        gain = std::min(gain, required[i]);  // rounding in the running sum must not let a peak through
        bus.left[i] *= gain;
        bus.right[i] *= gain;
    }
}

}  // namespace dsp
