#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace rar2pack {

// Where the samples of a PCM WAV file lie and how many bytes make one frame.
struct PcmLayout {
    uint32_t dataStart;
    uint32_t dataEnd;
    uint32_t frameBytes;  // 1..4: one multimedia channel per byte lane
};

// Recognises 8- and 16-bit integer PCM with at most four bytes per frame.
std::optional<PcmLayout> probeWav(std::span<const uint8_t> file);

}  // namespace rar2pack
