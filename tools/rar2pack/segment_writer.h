#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "member_encoder.h"

namespace rar2pack {

// A stretch of a member coded in one mode.
struct Segment {
    bool audio;
    uint32_t channelCount;  // multimedia channels
    uint32_t start;         // positions in the history
    uint32_t end;
    bool keepTables = false;  // LZ with the tables in force, no table block
};

using Plan = std::vector<Segment>;

// Bits spent on the data of each region of REGION_SIZE bytes of a member
// (table blocks not counted): how the member's parts fare in one mode.
struct RegionCosts {
    static constexpr uint32_t REGION_SIZE = 1024;
    uint32_t memberStart = 0;
    std::vector<uint64_t> bits;

    void add(uint32_t position, uint64_t count) { bits[(position - memberStart) / REGION_SIZE] += count; }
};

// Writes the member's stream for the plan, going on from the unfinished byte
// `codec` holds; `codec` moves on to its end.
// `costs`, when given, receives the bits per region. Nothing when a segment
// that keeps the tables in force needs a symbol they have no code for.
std::optional<std::vector<uint8_t>> encodePlan(std::span<const uint8_t> history, const Plan& plan, CodecState& codec,
                                               int level, StreamEnd streamEnd, RegionCosts* costs);

}  // namespace rar2pack
