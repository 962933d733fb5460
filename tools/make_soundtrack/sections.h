#pragma once
#include <vector>

// The soundtrack's sections: one per stretch between two times of the
// timeline, each holding a whole number of beats of about 130 BPM, so that
// every section change falls exactly on its boundary and the tempo inside a
// section is steady.
enum class Passage {
    INTRO,         // opening scene, phase 0
    BUILD,         // phase 1: the climb to the beat
    BEAT_IN,       // phases 2 and 3: the beat, then the cut before the drop
    DROP,          // phase 4
    LIFT,          // phase 5
    TUNNEL,        // flashes
    LATTICE,       // breakdown
    CREDITS_CODE,  // the three credit sections with their beat cues
    CREDITS_GFX,
    CREDITS_MUSIC,
    DANCE,  // the single picture
    GREETINGS,
    MOON,
    ENDING,  // the closing scene, ringing out past the end mark
};
constexpr int PASSAGE_COUNT = int(Passage::ENDING) + 1;

struct Section {
    Passage passage;
    double fromMs;
    double toMs;
    int beats;

    double beatMs() const { return (toMs - fromMs) / beats; }
    int steps() const { return beats * 4; }  // sixteenth notes
    double stepMs(double step) const { return fromMs + step * beatMs() / 4; }
};

constexpr double NOMINAL_BPM = 130.0;
constexpr double NOMINAL_BEAT_MS = 60000.0 / NOMINAL_BPM;

// The sections in time order, one per passage, from the timeline's scene windows
// and the phase marks of the opening scene.
std::vector<Section> soundtrackSections();
