#pragma once
#include <cstdint>
#include <vector>

// Encodes 16-bit interleaved PCM to MP3 with a LAME info tag in its first
// frame, so that a gapless decoder puts the first sample at time 0 and drops
// the encoder's padding. Pinned settings: same input, same bytes.
struct Mp3Settings {
    int sampleRate = 44100;
    int channels = 2;
    int bitrateKbps = 192;
    int quality = 2;  // 0 best .. 9 fastest
};

std::vector<uint8_t> encodeMp3(const std::vector<int16_t>& interleaved, const Mp3Settings& settings);
