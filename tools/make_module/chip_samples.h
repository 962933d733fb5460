#pragma once
#include "mod_file.h"

// The module's instruments: real 8-bit PCM, synthesised. Each knows which
// MIDI note it sounds when played at C-2, so the song can place notes by pitch.
struct ChipInstrument {
    mod::Sample sample;
    int midiAtC2;  // unused for drums, which are always played at C-3
};

enum ChipSample {  // 1-based sample numbers, as patterns name them
    SAMPLE_KICK = 1,
    SAMPLE_SNARE,
    SAMPLE_HAT,
    SAMPLE_OPEN_HAT,
    SAMPLE_BASS,
    SAMPLE_LEAD,
    SAMPLE_SQUARE,
    SAMPLE_DRONE,
};

// The instruments in sample-number order (index 0 is sample 1).
std::vector<ChipInstrument> makeChipInstruments();
