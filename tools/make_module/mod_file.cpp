/*
 * Serialises a Song into the bytes of a four-channel "M.K." module. The layout is a 20-byte title,
 * 31 sample headers, the order count, a restart byte, a 128-entry order table and the tag, then
 * every pattern's cells and the raw sample bytes in slot order. write checks each field as it
 * reaches it and throws std::invalid_argument through check on the first bad one, so no partial
 * buffer is returned. Lengths and loop points are stored as big-endian 16-bit counts of words.
 */
#include "mod_file.h"

#include <stdexcept>

namespace mod {

namespace {

// Writes exactly width bytes. Longer text is cut off and shorter text is padded with zero bytes,
// so "M.K." at width 4 gets no terminator.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// Bits above 16 are dropped; the range checks in write keep every value passed here below 0x10000.
void putWord(std::vector<uint8_t>& out, size_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void check(bool condition, const char* what)
{
    if (!condition) throw std::invalid_argument(what);
}

}  // namespace

std::vector<uint8_t> write(const Song& song)
{
    check(song.samples.size() <= MAX_SAMPLES, "too many samples");
    check(!song.order.empty() && song.order.size() <= MAX_ORDERS, "order list must hold 1..128 entries");
    check(song.patterns.size() <= 64, "too many patterns");
    std::vector<uint8_t> out;
    putText(out, song.title, 20);

    for (size_t i = 0; i < MAX_SAMPLES; ++i) {
        Sample empty;
        // Slots past the song's own samples take a default Sample, so all 31 headers are always
        // written.
        const Sample& s = i < song.samples.size() ? song.samples[i] : empty;
        check(s.data.size() % 2 == 0 && s.data.size() < 0x20000, "sample length must be even and below 128 KiB");
        check(s.loopStart % 2 == 0 && s.loopLength % 2 == 0 && s.loopStart + s.loopLength <= s.data.size(),
              "loop must be even and inside the sample");
        putText(out, s.name, 22);
        putWord(out, s.data.size() / 2);
        out.push_back(0);  // finetune
        out.push_back(uint8_t(s.volume));
        // With no loop the header holds start 0 and length 1 word. For example, a 2000-byte loop
        // at byte 400 is written as 200 and 1000.
        putWord(out, s.loopLength ? s.loopStart / 2 : 0);
        putWord(out, s.loopLength ? s.loopLength / 2 : 1);
    }

    out.push_back(uint8_t(song.order.size()));
    out.push_back(127);  // restart byte, unused by players of this format
    for (size_t i = 0; i < MAX_ORDERS; ++i) {
        int pattern = i < song.order.size() ? song.order[i] : 0;
        check(pattern >= 0 && size_t(pattern) < song.patterns.size(), "order names a missing pattern");
        out.push_back(uint8_t(pattern));
    }
    putText(out, "M.K.", 4);

    for (const Pattern& pattern : song.patterns)
        for (const Row& row : pattern)
            for (const Cell& cell : row) {
                check(cell.sample >= 0 && cell.sample <= MAX_SAMPLES && cell.period >= 0 && cell.period < 0x1000,
                      "cell out of range");
                // Four bytes per cell. Sample 0x13, period 428 (0x1AC), effect 0xC and param 0x40
                // give 0x11 0xAC 0x3C 0x40. The period check below 0x1000 keeps its top bits
                // inside one nibble.
                out.push_back(uint8_t((cell.sample & 0xF0) | (cell.period >> 8)));
                out.push_back(uint8_t(cell.period));
                out.push_back(uint8_t(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
                out.push_back(uint8_t(cell.param));
            }

    for (const Sample& s : song.samples)
        for (int8_t value : s.data) out.push_back(uint8_t(value));
    return out;
}

}  // namespace mod
