#include "chip_song.h"

#include "chip_samples.h"
#include "theme.h"

#include <stdexcept>

namespace {

// One row is a sixteenth note: speed 6 at 130 BPM.
constexpr int TEMPO_BPM = 130;
constexpr int ROWS_PER_BAR = 16;

enum Channel { KICK = 0, BASS = 1, MELODY = 2, BEAT = 3 };  // the Amiga pans 0 and 3 left, 1 and 2 right

constexpr int C3_PERIOD = mod::PERIODS[24];  // drums were made to be played here

struct Writer {
    std::vector<ChipInstrument> instruments;
    mod::Pattern pattern{};

    int period(int sample, int midiNote) const
    {
        int index = midiNote - instruments[size_t(sample - 1)].midiAtC2 + 12;
        if (index < 0 || index >= int(mod::PERIODS.size())) throw std::out_of_range("note outside the three octaves");
        return mod::PERIODS[size_t(index)];
    }

    mod::Cell& cell(int row, Channel channel) { return pattern[size_t(row)][size_t(channel)]; }

    void note(int row, Channel channel, int sample, int midiNote, int volume = 64)
    {
        cell(row, channel) = {period(sample, midiNote), sample, mod::EFFECT_VOLUME, volume};
    }

    void drum(int row, Channel channel, int sample, int volume = 64)
    {
        cell(row, channel) = {C3_PERIOD, sample, mod::EFFECT_VOLUME, volume};
    }

    void effect(int row, Channel channel, int effect, int param)
    {
        cell(row, channel).effect = effect;
        cell(row, channel).param = param;
    }

    mod::Pattern take()
    {
        mod::Pattern done = pattern;
        pattern = {};
        return done;
    }
};

int chordOfBar(int bar) { return bar % theme::BARS; }

// The chord as the arpeggio effect plays it: root, then two offsets in semitones.
int arpeggioParam(int chord)
{
    const int* notes = theme::CHORDS[chord];
    int root = theme::BASS_ROOTS[chord] % 12;
    int third = -1, fifth = -1;
    for (int i = 0; i < theme::CHORD_NOTES; ++i) {
        int interval = ((notes[i] % 12) - root + 12) % 12;
        if (interval == 3 || interval == 4) third = interval;
        if (interval == 7) fifth = interval;
    }
    return (third << 4) | fifth;
}

// Root of the chord in the octave from A3 up to G#4, for the melody channel.
int chordRoot(int chord)
{
    int note = theme::BASS_ROOTS[chord];
    while (note < 57) note += 12;
    while (note > 68) note -= 12;
    return note;
}

void fourOnTheFloor(Writer& w, int fromBar, int toBar)
{
    for (int row = fromBar * ROWS_PER_BAR; row < toBar * ROWS_PER_BAR; row += 4) w.drum(row, KICK, SAMPLE_KICK);
}

void backbeat(Writer& w, int fromBar, int toBar, bool sixteenths)
{
    for (int row = fromBar * ROWS_PER_BAR; row < toBar * ROWS_PER_BAR; ++row) {
        int inBar = row % ROWS_PER_BAR;
        if (inBar == 4 || inBar == 12)
            w.drum(row, BEAT, SAMPLE_SNARE);
        else if (inBar % 4 == 2)
            w.drum(row, BEAT, SAMPLE_OPEN_HAT, 44);
        else if (sixteenths && inBar % 2 == 1)
            w.drum(row, BEAT, SAMPLE_HAT, 28);
    }
}

void offbeatHats(Writer& w, int fromBar, int toBar, int volume)
{
    for (int row = fromBar * ROWS_PER_BAR; row < toBar * ROWS_PER_BAR; ++row)
        if (row % 4 == 2) w.drum(row, BEAT, SAMPLE_HAT, volume);
}

void snareRoll(Writer& w, int bar)
{
    for (int i = 0; i < ROWS_PER_BAR; ++i)
        if (i >= 8 || i % 2 == 0) w.drum(bar * ROWS_PER_BAR + i, BEAT, SAMPLE_SNARE, 24 + i * 2);
}

void bassline(Writer& w, bool rolling)
{
    static constexpr int ROLL[16] = {-1, -1, 0, 0, -1, -1, 12, 0, -1, -1, 0, 0, -1, -1, 12, 7};
    for (int row = 0; row < mod::ROWS; ++row) {
        int inBar = row % ROWS_PER_BAR;
        int root = theme::BASS_ROOTS[chordOfBar(row / ROWS_PER_BAR)];
        int offset = rolling ? ROLL[inBar] : (inBar % 4 == 2 ? (inBar == 14 ? 12 : 0) : -1);
        if (offset < 0) continue;
        w.note(row, BASS, SAMPLE_BASS, root + offset, 56);
        w.effect(row, BASS, mod::EFFECT_EXTENDED, mod::EXTENDED_NOTE_CUT | 4);
    }
}

void drones(Writer& w, int volume)
{
    for (int bar = 0; bar < mod::ROWS / ROWS_PER_BAR; ++bar)
        w.note(bar * ROWS_PER_BAR, BASS, SAMPLE_DRONE, chordRoot(chordOfBar(bar)) - 12, volume);
}

// Chords as fast arpeggios: struck on every beat at the sample's own volume,
// the arpeggio effect running on every row.
void arpeggios(Writer& w, int fromBar, int toBar)
{
    for (int row = fromBar * ROWS_PER_BAR; row < toBar * ROWS_PER_BAR; ++row) {
        int chord = chordOfBar(row / ROWS_PER_BAR);
        if (row % 4 == 0) w.cell(row, MELODY) = {w.period(SAMPLE_SQUARE, chordRoot(chord)), SAMPLE_SQUARE, 0, 0};
        w.effect(row, MELODY, mod::EFFECT_ARPEGGIO, arpeggioParam(chord));
    }
}

// The soundtrack's motif on the pulse lead; long notes get vibrato.
void motif(Writer& w, int transpose, int volume)
{
    for (const theme::MotifNote& m : theme::MOTIF) {
        w.note(m.step, MELODY, SAMPLE_LEAD, m.note + transpose, volume);
        for (int row = m.step + 1; row < m.step + m.length && row < mod::ROWS; ++row)
            w.effect(row, MELODY, mod::EFFECT_VIBRATO, 0x44);
        if (m.step + m.length < mod::ROWS && m.length < 3) w.effect(m.step + m.length, MELODY, mod::EFFECT_VOLUME, 0);
    }
}

}  // namespace

mod::Song composeChipSong()
{
    Writer w{makeChipInstruments()};
    mod::Song song;
    song.title = "sidewinds chip";
    for (const ChipInstrument& instrument : w.instruments) song.samples.push_back(instrument.sample);
    // The credits ride in the empty sample slots, as trackers do.
    for (const char* line : {"", "Sidewinds by ZOK", "for KALTO <> Minevald", "music: mirt", "code: halvo, tremal",
                             "gfx: pessa, dorlenk"}) {
        mod::Sample text;
        text.name = line;
        song.samples.push_back(text);
    }

    enum { INTRO, GROOVE, THEME, THEME_ANSWER, BREAKDOWN, OUTRO };

    // INTRO: drone and arpeggios, hats creeping in, a roll into the beat.
    drones(w, 40);
    arpeggios(w, 0, 4);
    offbeatHats(w, 2, 3, 20);
    snareRoll(w, 3);
    w.effect(0, BEAT, mod::EFFECT_SPEED, TEMPO_BPM);
    song.patterns.push_back(w.take());

    // GROOVE: kick, backbeat, offbeat bass under the arpeggios.
    fourOnTheFloor(w, 0, 4);
    backbeat(w, 0, 4, false);
    bassline(w, false);
    arpeggios(w, 0, 4);
    song.patterns.push_back(w.take());

    // THEME: the motif over a rolling bass.
    fourOnTheFloor(w, 0, 4);
    backbeat(w, 0, 4, true);
    bassline(w, true);
    motif(w, 0, 52);
    song.patterns.push_back(w.take());

    // THEME_ANSWER: the motif, the arpeggios answering in its last bar.
    fourOnTheFloor(w, 0, 4);
    backbeat(w, 0, 4, true);
    bassline(w, true);
    motif(w, 0, 56);
    arpeggios(w, 3, 4);
    song.patterns.push_back(w.take());

    // BREAKDOWN: drone and a quiet motif, then a roll back in.
    drones(w, 48);
    motif(w, -12, 40);
    snareRoll(w, 3);
    song.patterns.push_back(w.take());

    // OUTRO: two bars of groove, one last chord, and the song ends.
    fourOnTheFloor(w, 0, 2);
    backbeat(w, 0, 2, true);
    arpeggios(w, 0, 2);
    w.drum(32, KICK, SAMPLE_KICK);
    w.drum(32, BEAT, SAMPLE_OPEN_HAT);
    w.note(32, BASS, SAMPLE_DRONE, chordRoot(0) - 12, 56);
    w.note(32, MELODY, SAMPLE_LEAD, 69, 48);
    for (int row = 33; row < 47; ++row) w.effect(row, MELODY, mod::EFFECT_VIBRATO, 0x34);
    w.effect(47, KICK, mod::EFFECT_BREAK, 0);
    song.patterns.push_back(w.take());

    song.order = {INTRO, GROOVE, THEME, THEME_ANSWER, BREAKDOWN, THEME_ANSWER, OUTRO};
    return song;
}

std::vector<uint8_t> makeChipModule() { return mod::write(composeChipSong()); }
