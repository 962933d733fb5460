#pragma once
#include "mod_file.h"

#include <cstdint>
#include <vector>

// "chip.mod": the soundtrack's tune as a four-channel module, composed here.
mod::Song composeChipSong();

// The module file's bytes, the same on every run.
std::vector<uint8_t> makeChipModule();
