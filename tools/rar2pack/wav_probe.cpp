/*
 * Checks that a buffer is a RIFF WAVE file of 8- or 16-bit integer PCM by walking the chunks after
 * the 12-byte header. A format chunk must precede the data chunk, whose bounds and frame size are
 * returned.
 */
#include "wav_probe.h"

#include <algorithm>
#include <cstring>

namespace rar2pack {

namespace {

// The uint32_t cast keeps the top byte from shifting into the sign of an int.
uint32_t read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint32_t read16(const uint8_t* p) { return p[0] | p[1] << 8; }

constexpr uint32_t FORMAT_PCM = 1;
constexpr uint32_t FORMAT_EXTENSIBLE = 0xFFFE;

}  // namespace

std::optional<PcmLayout> probeWav(std::span<const uint8_t> file)
{
    const uint8_t* p = file.data();
    size_t size = file.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return std::nullopt;
    uint32_t frameBytes = 0;
    for (size_t pos = 12; pos + 8 <= size;) {
        uint32_t chunkSize = read32(p + pos + 4);
        size_t body = pos + 8;
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && chunkSize >= 16 && body + 16 <= size) {
            uint32_t format = read16(p + body);
            uint32_t channels = read16(p + body + 2);
            uint32_t blockAlign = read16(p + body + 12);
            uint32_t bits = read16(p + body + 14);
            bool integerPcm = format == FORMAT_PCM || format == FORMAT_EXTENSIBLE;
            // 16-bit stereo gives 2 * 16 / 8 = 4, the largest accepted blockAlign; an unusable
            // format refuses the whole file.
            if (integerPcm && (bits == 8 || bits == 16) && blockAlign == channels * bits / 8 && blockAlign >= 1 &&
                blockAlign <= 4)
                frameBytes = blockAlign;
            else
                return std::nullopt;
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            if (frameBytes == 0) return std::nullopt;
            // A data chunk that claims more than the file holds is cut at the file's end.
            uint32_t end = uint32_t(std::min<uint64_t>(body + uint64_t(chunkSize), size));
            return PcmLayout{uint32_t(body), end, frameBytes};
        }
        // Chunk bodies are padded to an even length.
        pos = body + chunkSize + (chunkSize & 1);
    }
    return std::nullopt;
}

}  // namespace rar2pack
