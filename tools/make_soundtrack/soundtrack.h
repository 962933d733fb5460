#pragma once
#include <cstdint>
#include <vector>

// The demo's soundtrack "houze.mp3": composed to the timeline, synthesised,
// mixed and mastered here, the same bytes on every run.

// 16-bit interleaved stereo PCM at 44.1 kHz; frame 0 is music time 0.
std::vector<int16_t> renderSoundtrack();

// The rendered soundtrack encoded as MP3 (with its gapless info tag).
std::vector<uint8_t> encodeSoundtrack(const std::vector<int16_t>& pcm);
