#pragma once
#include "dsp.h"

#include <array>
#include <cstddef>
#include <vector>

// The composed piece before mixing: one bus per instrument group, plus what
// the mix needs to know about it.
struct Tracks {
    dsp::Bus kick, drums, cymbals, bass, pad, stab, lead, arp, fx;

    std::array<dsp::Bus*, 9> all() { return {&kick, &drums, &cymbals, &bass, &pad, &stab, &lead, &arp, &fx}; }
};

struct Score {
    Tracks tracks;
    std::vector<size_t> kicks;  // frames where a kick starts: the pump of the sidechain
};

constexpr double SOUNDTRACK_SECONDS = 107.5;

size_t frameAtMs(double ms);

// Composes the whole piece to the timeline.
Score composeSoundtrack();
