#pragma once
// The tune that both the soundtrack and the module song play: a four-bar
// progression in A minor, its bass roots and the lead motif. MIDI note numbers.

namespace theme {

constexpr int BARS = 4;
constexpr int CHORD_NOTES = 4;

// Am7, Fmaj7, Dm7, Em7, voiced close around middle C.
constexpr int CHORDS[BARS][CHORD_NOTES] = {
    {57, 60, 64, 67},
    {53, 57, 60, 64},
    {57, 60, 62, 65},
    {55, 59, 62, 64},
};

constexpr int BASS_ROOTS[BARS] = {33, 29, 38, 40};  // A1, F1, D2, E2

// The motif, in sixteenth-note steps of its four-bar phrase.
struct MotifNote {
    int step;
    int note;
    int length;
};

constexpr MotifNote MOTIF[] = {
    {0, 76, 2},  {3, 72, 1},  {4, 76, 2},  {6, 79, 3},  {10, 76, 2}, {12, 74, 2}, {14, 72, 2}, {16, 72, 2}, {19, 69, 1},
    {20, 72, 2}, {22, 77, 3}, {26, 76, 2}, {28, 72, 4}, {32, 74, 2}, {35, 69, 1}, {36, 74, 2}, {38, 77, 3}, {42, 76, 2},
    {44, 74, 2}, {46, 72, 2}, {48, 71, 2}, {51, 67, 1}, {52, 71, 2}, {54, 74, 3}, {58, 76, 6},
};

}  // namespace theme
