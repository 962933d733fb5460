#include "soundtrack.h"

#include "arrangement.h"
#include "dsp.h"
#include "mp3_writer.h"
#include "sections.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <pmmintrin.h>
#endif

namespace {

// How each track enters the mix: level, sends, how deep the kick's
// sidechain pushes it down, and below what it is cut to leave the low end
// to the kick and the bass (0: not cut).
struct TrackMix {
    dsp::Bus Tracks::*track;
    float gain;
    float reverbSend;
    float delaySend;
    float duck;
    float lowCutHz;
};

constexpr TrackMix TRACK_MIX[] = {
    {&Tracks::kick, 0.6f, 0.0f, 0.0f, 0.0f, 0},     {&Tracks::drums, 0.5f, 0.12f, 0.0f, 0.0f, 0},
    {&Tracks::cymbals, 0.3f, 0.15f, 0.0f, 0.2f, 0}, {&Tracks::bass, 0.55f, 0.0f, 0.0f, 0.5f, 0},
    {&Tracks::pad, 0.25f, 0.35f, 0.0f, 0.7f, 160},  {&Tracks::stab, 0.45f, 0.3f, 0.2f, 0.45f, 140},
    {&Tracks::lead, 0.5f, 0.25f, 0.3f, 0.3f, 250},  {&Tracks::arp, 0.5f, 0.2f, 0.45f, 0.5f, 250},
    {&Tracks::fx, 0.5f, 0.3f, 0.0f, 0.0f, 0},
};

constexpr double REVERB_LOW_CUT_HZ = 250;

// The pump: how far each frame is pushed down by the kicks, 0 (not at all)
// to 1 (fully, right on a kick), recovering over most of a beat.
std::vector<float> pumpDip(size_t frames, const std::vector<size_t>& kicks)
{
    std::vector<float> dip(frames, 0.0f);
    const size_t attack = frameAtMs(4), recover = frameAtMs(260);
    for (size_t kick : kicks) {
        size_t from = kick > attack ? kick - attack : 0;
        for (size_t i = from; i < kick + recover && i < frames; ++i) {
            double x = i < kick ? double(i - from) / double(attack) : 1.0 - double(i - kick) / double(recover);
            double shaped = i < kick ? x : x * x * (3.0 - 2.0 * x);  // eases back up
            dip[i] = std::max(dip[i], float(shaped));
        }
    }
    return dip;
}

void pump(dsp::Bus& bus, const std::vector<float>& dip, float depth)
{
    for (size_t i = 0; i < bus.frames(); ++i) {
        float gain = 1.0f - depth * dip[i];
        bus.left[i] *= gain;
        bus.right[i] *= gain;
    }
}

constexpr float MASTER_GAIN = 0.66f;
constexpr float CEILING = 0.8f;  // -1.9 dBFS: room for the encoder's overshoot and inter-sample peaks
constexpr double FADE_FROM_SECONDS = 106.2;

// Filters and reverb tails decaying through silence end in denormal numbers,
// which the CPU handles hundreds of times slower; flushing them to zero
// changes nothing audible. The caller's mode is restored afterwards.
struct FlushDenormals {
#if defined(__SSE2__)
    unsigned int saved = _mm_getcsr();
    FlushDenormals()
    {
        _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
        _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
    }
    ~FlushDenormals() { _mm_setcsr(saved); }
#endif
};

}  // namespace

std::vector<int16_t> renderSoundtrack()
{
    FlushDenormals flush;
    Score score = composeSoundtrack();
    const size_t frames = score.tracks.kick.frames();
    dsp::Bus master(frames), reverbIn(frames), delayIn(frames);
    const std::vector<float> dip = pumpDip(frames, score.kicks);
    for (const TrackMix& mix : TRACK_MIX) {
        dsp::Bus& bus = score.tracks.*mix.track;
        if (mix.lowCutHz > 0) dsp::highPass(bus, mix.lowCutHz);
        if (mix.duck > 0) pump(bus, dip, mix.duck);
        master.addScaled(bus, mix.gain);
        if (mix.reverbSend > 0) reverbIn.addScaled(bus, mix.gain * mix.reverbSend);
        if (mix.delaySend > 0) delayIn.addScaled(bus, mix.gain * mix.delaySend);
        bus = dsp::Bus();
    }
    // Echoes on dotted eighths at the nominal tempo, a little of them in the room.
    dsp::Bus echoes(frames);
    dsp::pingPongDelay(delayIn, echoes, int(frameAtMs(NOMINAL_BEAT_MS * 0.75)), 0.45f, 3500.0f);
    master.addScaled(echoes, 0.6f);
    reverbIn.addScaled(echoes, 0.2f);
    dsp::highPass(reverbIn, REVERB_LOW_CUT_HZ);  // a room that does not boom
    dsp::Bus room(frames);
    dsp::reverb(reverbIn, room, 0.8f, 0.5f);
    pump(room, dip, 0.35f);
    master.addScaled(room, 1.0f);

    dsp::blockDc(master);
    for (size_t i = 0; i < frames; ++i) {
        master.left[i] *= MASTER_GAIN;
        master.right[i] *= MASTER_GAIN;
    }
    dsp::limit(master, CEILING, int(frameAtMs(1.5)), 80.0f);

    std::vector<int16_t> pcm(frames * 2);
    const size_t fadeFrom = size_t(FADE_FROM_SECONDS * dsp::SAMPLE_RATE);
    for (size_t i = 0; i < frames; ++i) {
        float fade = 1.0f;
        if (i > fadeFrom)
            fade = float(0.5 + 0.5 * std::cos(dsp::PI * double(i - fadeFrom) / double(frames - fadeFrom)));
        pcm[2 * i] = int16_t(std::lround(std::clamp(master.left[i] * fade, -1.0f, 1.0f) * 32767.0f));
        pcm[2 * i + 1] = int16_t(std::lround(std::clamp(master.right[i] * fade, -1.0f, 1.0f) * 32767.0f));
    }
    return pcm;
}

std::vector<uint8_t> encodeSoundtrack(const std::vector<int16_t>& pcm) { return encodeMp3(pcm, Mp3Settings{}); }
