#pragma once
#include <cstdint>
#include <vector>

// Decodes a whole MP3 held in memory to 16-bit interleaved stereo with
// gapless trimming (the encoder's delay and padding removed). Empty on error.
std::vector<int16_t> decodeMp3Gapless(const std::vector<uint8_t>& mp3);
