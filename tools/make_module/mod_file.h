#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A four-channel "M.K." module as plain records, and its byte layout.
namespace mod {

constexpr int CHANNELS = 4;
constexpr int ROWS = 64;
constexpr int MAX_SAMPLES = 31;
constexpr int MAX_ORDERS = 128;

struct Sample {
    std::string name;          // up to 22 characters
    std::vector<int8_t> data;  // even length, at most 128 KiB
    int volume = 64;           // 0..64
    size_t loopStart = 0;      // in bytes, even
    size_t loopLength = 0;     // in bytes, even; 0 = no loop
};

// One cell of a pattern. sample 0 = keep the channel's sample; period 0 = no note.
struct Cell {
    int period = 0;
    int sample = 0;
    int effect = 0;
    int param = 0;
};

using Row = std::array<Cell, CHANNELS>;
using Pattern = std::array<Row, ROWS>;

struct Song {
    std::string title;            // up to 20 characters
    std::vector<Sample> samples;  // at most 31
    std::vector<Pattern> patterns;
    std::vector<int> order;  // pattern numbers, 1..128 entries
};

// Amiga periods of the three octaves C-1 .. B-3 (finetune 0).
constexpr std::array<int, 36> PERIODS = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

// Standard effect numbers used by the song.
enum Effect {
    EFFECT_ARPEGGIO = 0x0,
    EFFECT_VIBRATO = 0x4,
    EFFECT_VOLUME = 0xC,
    EFFECT_BREAK = 0xD,
    EFFECT_EXTENDED = 0xE,
    EFFECT_SPEED = 0xF,
};
constexpr int EXTENDED_NOTE_CUT = 0xC0;

std::vector<uint8_t> write(const Song& song);

}  // namespace mod
