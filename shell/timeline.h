#pragma once
// The demo's times in milliseconds of music, in one place: the timeline that
// picks scenes and cues, and the soundtrack generator that composes to them.

namespace timeline {

struct Window {
    float from;  // open at both ends: from < t < to
    float to;
};

constexpr bool inside(Window w, float t) { return t > w.from && t < w.to; }

// Scene windows, A to H in order.
constexpr Window SCENE_WINDOWS[8] = {
    {0, 29535},     {29535, 36918}, {36918, 44371},  {44371, 66452},
    {66452, 73929}, {73929, 88603}, {88603, 104293}, {104293, 106000},
};

// Scene A's phase is the number of these marks that t has passed.
constexpr float SCENE_A_PHASE_MARKS[5] = {12956, 14791, 17983, 18483, 25866};

// Scene B's flash cues.
constexpr Window SCENE_B_FLASHES[7] = {
    {30765, 30815}, {31671, 31731}, {32553, 32603}, {33505, 33555}, {34387, 34437}, {35316, 35366}, {36268, 36318},
};

// Scene D's three credit sections (cue 2, 3, 4) and its beat cues (cue 1).
constexpr Window SCENE_D_SECTIONS[3] = {{44371, 51709}, {51709, 59092}, {59092, 66452}};
constexpr Window SCENE_D_BEATS[10] = {
    {44650, 44680}, {47483, 47513}, {49363, 49393}, {52010, 52040}, {53868, 53898},
    {55795, 55825}, {57583, 57613}, {59440, 59470}, {61321, 61351}, {63155, 63185},
};

// Past this position the demo has finished.
constexpr float END_MARK = 105499;

}  // namespace timeline
