#pragma once
#include "dsp.h"

#include <cstddef>
#include <span>

// One function per instrument: each renders one note (or hit) into a bus,
// starting at frame `at`. Velocities are 0..1; every hit starts at full
// attack on its first frame, so accents land exactly where they are placed.
namespace instrument {

using dsp::Bus;

void kick(Bus& bus, size_t at, float velocity);
void snare(Bus& bus, size_t at, float velocity, float pan);
void clap(Bus& bus, size_t at, float velocity);
void hat(Bus& bus, size_t at, float velocity, float decaySeconds, float pan);
void ride(Bus& bus, size_t at, float velocity);
void crash(Bus& bus, size_t at, float velocity, float seconds);
void tom(Bus& bus, size_t at, float velocity, double hz, float pan);
void rim(Bus& bus, size_t at, float velocity, float pan);
void boom(Bus& bus, size_t at, float velocity);

// Noise rising in pitch and level over [from, to).
void riser(Bus& bus, size_t from, size_t to, float velocity);
// A cymbal played backwards: swells over [from, to) and stops dead at `to`.
void reverseCymbal(Bus& bus, size_t from, size_t to, float velocity);

// Sustained notes: `frames` is the held length; each adds its own release.
void bass(Bus& bus, size_t at, size_t frames, int note, float velocity, float brightness);
void pad(Bus& bus, size_t at, size_t frames, int note, float velocity, float cutoffFrom, float cutoffTo);
void stab(Bus& bus, size_t at, std::span<const int> notes, float velocity, float brightness);
// The drawbar organ chord of old house records: a short, percussive stack of harmonics.
void organ(Bus& bus, size_t at, std::span<const int> notes, float velocity);
void pluck(Bus& bus, size_t at, size_t frames, int note, float velocity, float pan);
void lead(Bus& bus, size_t at, size_t frames, int note, float velocity);

}  // namespace instrument
