/*
 * Turns timeline marks into the soundtrack's passages: consecutive entries of `starts` bound each
 * passage, and each gets a whole number of nominal beats, at least one.
 */
#include "sections.h"

#include "shell/timeline.h"

#include <algorithm>
#include <cmath>

std::vector<Section> soundtrackSections()
{
    using namespace timeline;
    const float* marks = SCENE_A_PHASE_MARKS;
    // The cut (marks[2]) lies inside BEAT_IN: the beat's two bars run from
    // the beat's entry to the drop.
    const double starts[PASSAGE_COUNT + 1] = {
        0,
        marks[0],
        marks[1],
        marks[3],
        marks[4],
        SCENE_WINDOWS[1].from,
        SCENE_WINDOWS[2].from,
        SCENE_D_SECTIONS[0].from,
        SCENE_D_SECTIONS[1].from,
        SCENE_D_SECTIONS[2].from,
        SCENE_WINDOWS[4].from,
        SCENE_WINDOWS[5].from,
        SCENE_WINDOWS[6].from,
        SCENE_WINDOWS[7].from,
        SCENE_WINDOWS[7].to,
    };
    std::vector<Section> sections;
    for (int i = 0; i < PASSAGE_COUNT; ++i) {
        double length = starts[i + 1] - starts[i];
        // Rounds to the nearest beat count: 1.6 nominal beats becomes 2, and a passage shorter
        // than half a beat still counts as one.
        int beats = std::max(1, int(std::lround(length / NOMINAL_BEAT_MS)));
        sections.push_back({Passage(i), starts[i], starts[i + 1], beats});
    }
    return sections;
}
