#include "arrangement.h"

#include "instruments.h"
#include "sections.h"
#include "shell/timeline.h"
#include "theme.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

enum class Bassline { NONE, OFFBEAT, ROLLING, SUB };
enum class Hats { NONE, OFFBEAT, SIXTEENTHS };
enum class Stabs { NONE, SAW, ORGAN };

// What plays in a section. Level 0 means the element is out.
struct Style {
    bool kick;
    bool clap;
    Hats hats;
    bool openHats;
    bool ride;
    bool percussion;
    Bassline bass;
    float pad;
    float padCutoffFrom, padCutoffTo;  // Hz, swept across the section
    Stabs stabs;
    bool lead;
    int arpFromBar;  // -1: no arpeggio
};

constexpr Style STYLES[] = {
    // kick, clap, hats, open hats, ride, percussion, bass, pad level, pad cutoff from/to, stabs, lead, arpeggio
    {false, false, Hats::NONE, false, false, false, Bassline::NONE, 0.55f, 350, 2200, Stabs::NONE, false, 2},  // INTRO
    {false, false, Hats::NONE, false, false, false, Bassline::NONE, 0.7f, 2200, 6000, Stabs::NONE, false, 0},  // BUILD
    {true, false, Hats::OFFBEAT, false, false, false, Bassline::OFFBEAT, 0.6f, 1500, 3000, Stabs::NONE, false,
     0},  // BEAT_IN
    {true, true, Hats::SIXTEENTHS, true, false, false, Bassline::ROLLING, 0.5f, 3000, 3000, Stabs::SAW, false,
     -1},  // DROP
    {true, true, Hats::SIXTEENTHS, true, true, false, Bassline::ROLLING, 0.6f, 4000, 5000, Stabs::SAW, true,
     -1},  // LIFT
    {true, false, Hats::SIXTEENTHS, false, false, false, Bassline::OFFBEAT, 0.5f, 1200, 4000, Stabs::NONE, false,
     0},  // TUNNEL
    {false, false, Hats::OFFBEAT, false, false, false, Bassline::SUB, 0.6f, 600, 1600, Stabs::NONE, false,
     0},  // LATTICE
    {true, true, Hats::OFFBEAT, true, false, true, Bassline::OFFBEAT, 0.5f, 2000, 2500, Stabs::NONE, false,
     -1},  // CREDITS_CODE
    {true, true, Hats::SIXTEENTHS, true, false, true, Bassline::OFFBEAT, 0.5f, 2500, 3000, Stabs::SAW, false,
     0},  // CREDITS_GFX
    {true, true, Hats::SIXTEENTHS, true, true, false, Bassline::ROLLING, 0.5f, 3000, 4000, Stabs::SAW, true,
     -1},  // CREDITS_MUSIC
    {true, true, Hats::SIXTEENTHS, false, false, true, Bassline::ROLLING, 0.0f, 0, 0, Stabs::ORGAN, false,
     -1},  // DANCE
    {true, true, Hats::SIXTEENTHS, true, true, false, Bassline::ROLLING, 0.6f, 3500, 3500, Stabs::SAW, true,
     -1},  // GREETINGS
    {true, true, Hats::SIXTEENTHS, true, true, false, Bassline::OFFBEAT, 0.7f, 2000, 7000, Stabs::NONE, true,
     0},                                                                                                  // MOON
    {false, false, Hats::NONE, false, false, false, Bassline::NONE, 0.0f, 0, 0, Stabs::NONE, false, -1},  // ENDING
};
static_assert(std::size(STYLES) == PASSAGE_COUNT, "one style per passage");

// Grid hits that would blur an accent give way to it.
constexpr double ACCENT_CLEARANCE_MS = 110;
// Risers and rolls stop a breath before the hit they lead to, so that the hit
// lands on a moment of quiet and is heard exactly where it is.
constexpr double BREATH_MS = 60;
// The off-sixteenths come this fraction of a sixteenth late: the shuffle of the groove.
constexpr double SWING = 0.1;

// A fixed, uneven spread of hat levels, so that no two bars sound machine-identical.
float humanise(int step) { return 0.85f + 0.15f * float((step * 7919) % 13) / 12.0f; }

struct Composer {
    Score score;
    std::vector<double> accentMs;
    double cutFromMs = 0, cutToMs = 0;  // grid hits are left out here

    explicit Composer(size_t frames)
    {
        for (dsp::Bus* bus : score.tracks.all()) *bus = dsp::Bus(frames);
    }

    bool nearAccent(double ms) const
    {
        return std::any_of(accentMs.begin(), accentMs.end(),
                           [&](double a) { return std::fabs(a - ms) < ACCENT_CLEARANCE_MS; });
    }

    // Silences everything but the effects from `from` on, after a short fade,
    // for `seconds`: whatever rings on from earlier notes stops there.
    void silence(size_t from, double seconds)
    {
        const size_t fade = frameAtMs(5);
        const size_t to = from + size_t(seconds * dsp::SAMPLE_RATE);
        for (dsp::Bus* bus : score.tracks.all()) {
            if (bus == &score.tracks.fx) continue;
            for (size_t i = from - fade; i < to && i < bus->frames(); ++i) {
                float gain = i < from ? float(from - i) / float(fade) : 0.0f;
                bus->left[i] *= gain;
                bus->right[i] *= gain;
            }
        }
    }

    void kick(double ms, float velocity)
    {
        size_t at = frameAtMs(ms);
        instrument::kick(score.tracks.kick, at, velocity);
        score.kicks.push_back(at);
    }

    void grid(const Section& section, const Style& style);
    void pads(const Section& section, const Style& style);
    void accent(double ms, int chord, bool flash);
    void snareRoll(const Section& section, double fromBeat, double toBeat);
};

size_t lengthFrames(const Section& section, double fromStep, double steps)
{
    return frameAtMs(section.stepMs(fromStep + steps)) - frameAtMs(section.stepMs(fromStep));
}

void Composer::grid(const Section& section, const Style& style)
{
    Tracks& t = score.tracks;
    for (int step = 0; step < section.steps(); ++step) {
        const double ms = section.stepMs(step + (step % 2 ? SWING : 0.0));
        const size_t at = frameAtMs(ms);
        const int inBar = step % 16;
        const int bar = step / 16;
        const int chord = bar % theme::BARS;
        const int root = theme::BASS_ROOTS[chord];
        const bool clear = !nearAccent(ms);
        if (ms >= cutFromMs && ms < cutToMs) continue;

        if (style.kick && inBar % 4 == 0) kick(ms, 1.0f);
        if (style.clap && (inBar == 4 || inBar == 12) && clear) instrument::clap(t.drums, at, 0.8f);
        if (style.hats != Hats::NONE && clear) {
            const bool offbeat = inBar % 4 == 2;
            const float pan = step % 2 ? 0.3f : -0.2f;
            const float level = humanise(step);
            if (style.openHats && offbeat)
                instrument::hat(t.drums, at, 0.55f * level, 0.16f, pan);
            else if (offbeat)
                instrument::hat(t.drums, at, 0.6f * level, 0.045f, pan);
            else if (style.hats == Hats::SIXTEENTHS)
                instrument::hat(t.drums, at, (inBar % 2 ? 0.25f : 0.35f) * level, 0.03f, pan);
        }
        if (style.ride && inBar % 4 == 0 && clear) instrument::ride(t.cymbals, at, 0.3f);
        // Phrase ends: ghost snares closing every fourth bar, a tom run every eighth.
        if (style.clap && bar % 4 == 3 && (inBar == 14 || inBar == 15) && clear)
            instrument::snare(t.drums, at, inBar == 14 ? 0.35f : 0.5f, 0.15f);
        if (style.clap && bar % 8 == 7 && inBar >= 12 && clear)
            instrument::tom(t.drums, at, 0.45f, 150.0 - 20.0 * (inBar - 12), 0.5f - 0.3f * float(inBar - 12));
        if (style.percussion && clear) {
            if (inBar == 3 || inBar == 11 || inBar == 14) instrument::rim(t.drums, at, 0.45f, 0.5f);
            if (inBar == 7 && bar % 2 == 1) instrument::tom(t.drums, at, 0.5f, 110, -0.4f);
            if (inBar == 15 && bar % 2 == 1) instrument::tom(t.drums, at, 0.45f, 165, 0.4f);
        }

        switch (style.bass) {
        case Bassline::NONE: break;
        case Bassline::OFFBEAT:
            if (inBar % 4 == 2)
                instrument::bass(t.bass, at, lengthFrames(section, step, 1.5), root + (inBar == 14 ? 12 : 0), 0.9f,
                                 0.5f);
            break;
        case Bassline::ROLLING: {
            static constexpr int ROLL[16] = {-1, -1, 0, 0, -1, -1, 12, 0, -1, -1, 0, 0, -1, -1, 12, 7};
            if (ROLL[inBar] >= 0)
                instrument::bass(t.bass, at, lengthFrames(section, step, 0.8), root + ROLL[inBar], 0.85f, 0.65f);
            break;
        }
        case Bassline::SUB:
            if (inBar == 0) instrument::bass(t.bass, at, lengthFrames(section, step, 15), root, 0.8f, 0.1f);
            break;
        }

        static constexpr float STAB_VELOCITY[16] = {0, 0, 0, 0.55f, 0, 0, 0.65f, 0, 0, 0, 0, 0.55f, 0, 0, 0.75f, 0};
        if (STAB_VELOCITY[inBar] > 0 && clear) {
            if (style.stabs == Stabs::SAW)
                instrument::stab(t.stab, at, theme::CHORDS[chord], STAB_VELOCITY[inBar], 0.6f);
            if (style.stabs == Stabs::ORGAN) instrument::organ(t.stab, at, theme::CHORDS[chord], STAB_VELOCITY[inBar]);
        }
        if (style.arpFromBar >= 0 && bar >= style.arpFromBar) {
            static constexpr int ORDER[8] = {0, 1, 2, 3, 2, 3, 1, 2};
            const int note = theme::CHORDS[chord][ORDER[step % 8]] + 12 + (inBar >= 8 ? 12 : 0);
            const float velocity = inBar % 4 == 0 ? 0.5f : 0.32f;
            instrument::pluck(t.arp, at, lengthFrames(section, step, 0.7), note, velocity, inBar % 2 ? 0.4f : -0.4f);
        }
    }
    if (style.lead) {
        for (int phrase = 0; phrase * 64 < section.steps(); ++phrase)
            for (const theme::MotifNote& m : theme::MOTIF) {
                const int step = phrase * 64 + m.step;
                if (step + m.length > section.steps()) continue;
                instrument::lead(t.lead, frameAtMs(section.stepMs(step)), lengthFrames(section, step, m.length - 0.3),
                                 m.note, 0.8f);
            }
    }
}

void Composer::pads(const Section& section, const Style& style)
{
    if (style.pad <= 0) return;
    const double total = section.toMs - section.fromMs;
    for (int bar = 0; bar * 16 < section.steps(); ++bar) {
        const double fromMs = section.stepMs(bar * 16);
        const double toMs = std::min(section.toMs, section.stepMs(bar * 16 + 16));
        const auto sweep = [&](double ms) {
            double x = (ms - section.fromMs) / total;
            return float(style.padCutoffFrom * std::pow(double(style.padCutoffTo) / style.padCutoffFrom, x));
        };
        for (int note : theme::CHORDS[bar % theme::BARS])
            instrument::pad(score.tracks.pad, frameAtMs(fromMs), frameAtMs(toMs) - frameAtMs(fromMs), note, style.pad,
                            sweep(fromMs), sweep(toMs));
    }
}

// A hit on a cue: crash, a clap or snare, and the chord as a bright stab.
void Composer::accent(double ms, int chord, bool flash)
{
    Tracks& t = score.tracks;
    size_t at = frameAtMs(ms);
    instrument::crash(t.cymbals, at, 1.0f, flash ? 1.4f : 0.9f);
    instrument::clap(t.drums, at, 1.0f);
    if (!flash) instrument::snare(t.drums, at, 0.9f, 0.0f);
    instrument::stab(t.stab, at, theme::CHORDS[chord], 0.9f, 1.0f);
}

void Composer::snareRoll(const Section& section, double fromBeat, double toBeat)
{
    // Speeds up as it goes: eighths, sixteenths, thirty-seconds.
    const double lastBeat = toBeat - BREATH_MS / section.beatMs();
    double beat = fromBeat;
    while (beat < lastBeat) {
        double x = (beat - fromBeat) / (toBeat - fromBeat);
        double spacing = x < 0.5 ? 0.5 : x < 0.75 ? 0.25 : 0.125;
        instrument::snare(score.tracks.drums, frameAtMs(section.stepMs(beat * 4)), float(0.25 + 0.6 * x),
                          float(0.3 * std::sin(beat * 2.1)));
        beat += spacing;
    }
}

int chordAt(const Section& section, double ms)
{
    int step = int((ms - section.fromMs) / (section.beatMs() / 4));
    return (step / 16) % theme::BARS;
}

const Section& sectionAt(const std::vector<Section>& sections, double ms)
{
    for (const Section& section : sections)
        if (ms >= section.fromMs && ms < section.toMs) return section;
    return sections.back();
}

}  // namespace

size_t frameAtMs(double ms) { return size_t(std::llround(ms * dsp::SAMPLE_RATE / 1000.0)); }

Score composeSoundtrack()
{
    const std::vector<Section> sections = soundtrackSections();
    Composer composer(size_t(SOUNDTRACK_SECONDS * dsp::SAMPLE_RATE));
    Tracks& t = composer.score.tracks;
    auto section = [&](Passage passage) -> const Section& { return sections[size_t(passage)]; };

    for (const timeline::Window& cue : timeline::SCENE_B_FLASHES) composer.accentMs.push_back(cue.from);
    for (const timeline::Window& cue : timeline::SCENE_D_BEATS) composer.accentMs.push_back(cue.from);
    for (double ms : composer.accentMs) {
        const Section& s = sectionAt(sections, ms);
        composer.accent(ms, chordAt(s, ms), s.passage == Passage::TUNNEL);
    }

    // The black veil before the drop: silence but for a reversed cymbal.
    composer.cutFromMs = timeline::SCENE_A_PHASE_MARKS[2];
    composer.cutToMs = timeline::SCENE_A_PHASE_MARKS[3];
    instrument::reverseCymbal(t.fx, frameAtMs(composer.cutFromMs), frameAtMs(composer.cutToMs - BREATH_MS), 0.8f);
    instrument::boom(t.fx, frameAtMs(composer.cutToMs), 0.7f);

    for (const Section& s : sections) {
        // Everything before the drop has been placed: cut its tails.
        if (s.passage == Passage::DROP) composer.silence(frameAtMs(composer.cutFromMs), 4.0);
        const Style& style = STYLES[size_t(s.passage)];
        composer.grid(s, style);
        composer.pads(s, style);
        // Every section from the beat's entry on opens with a crash, a short
        // one when a cue's accent follows closely.
        const bool accentSoon = std::any_of(composer.accentMs.begin(), composer.accentMs.end(),
                                            [&](double a) { return a >= s.fromMs && a < s.fromMs + 600; });
        if (s.passage >= Passage::BEAT_IN && s.passage != Passage::ENDING)
            instrument::crash(t.cymbals, frameAtMs(s.fromMs), accentSoon ? 0.6f : 0.8f, accentSoon ? 0.8f : 2.2f);
    }

    // The climb: a riser over the intro's last two bars into the first
    // phase mark, a boom there, then a snare roll into the beat.
    const Section& intro = section(Passage::INTRO);
    const Section& build = section(Passage::BUILD);
    instrument::riser(t.fx, frameAtMs(intro.stepMs(intro.steps() - 32)), frameAtMs(build.fromMs - BREATH_MS), 0.5f);
    instrument::boom(t.fx, frameAtMs(build.fromMs), 0.8f);
    instrument::crash(t.cymbals, frameAtMs(build.fromMs), 0.6f, 2.5f);
    composer.snareRoll(build, 0, build.beats);
    instrument::riser(t.fx, frameAtMs(build.fromMs), frameAtMs(build.toMs - BREATH_MS), 0.35f);
    instrument::boom(t.fx, frameAtMs(build.toMs), 0.6f);

    // The breakdown's last bar climbs back into the credits.
    const Section& lattice = section(Passage::LATTICE);
    instrument::riser(t.fx, frameAtMs(lattice.stepMs(lattice.steps() - 16)), frameAtMs(lattice.toMs - BREATH_MS),
                      0.45f);
    composer.snareRoll(lattice, lattice.beats - 2, lattice.beats);

    // The last half bar before the ending: a tom fill.
    const Section& moon = section(Passage::MOON);
    for (int i = 0; i < 8; ++i)
        instrument::tom(t.drums, frameAtMs(moon.stepMs(moon.steps() - 8 + i)), 0.4f + 0.07f * i, 180.0 - 12.0 * i,
                        0.6f - 0.17f * i);
    instrument::riser(t.fx, frameAtMs(moon.stepMs(moon.steps() - 16)), frameAtMs(moon.toMs - BREATH_MS), 0.4f);

    // The ending: one last chord on the closing scene, left to ring.
    const Section& ending = section(Passage::ENDING);
    const size_t end = frameAtMs(ending.fromMs);
    const size_t held = frameAtMs(ending.fromMs + 1500) - end;
    composer.kick(ending.fromMs, 1.0f);
    instrument::boom(t.fx, end, 0.9f);
    instrument::crash(t.cymbals, end, 1.0f, 3.5f);
    instrument::stab(t.stab, end, theme::CHORDS[0], 1.0f, 1.0f);
    instrument::bass(t.bass, end, held, theme::BASS_ROOTS[0], 0.9f, 0.3f);
    for (int note : theme::CHORDS[0]) instrument::pad(t.pad, end, held, note, 0.9f, 5000, 1200);
    instrument::lead(t.lead, end, held, 76, 0.6f);
    return std::move(composer.score);
}
